/* The same dialogue written plainly with stdio: scanf into doubles, printf
 * for the prompts, the same code page 1251 bytes. */
#include <stdio.h>
#include <stdlib.h>

typedef struct {
  double x1, y1, x2, y2, x3, y3;
} Triangle;

/* Drops what is left of the line, its newline included, and also stops at end of input. The int
   keeps EOF distinct from every byte value. */
static void discard_line(void) {
  int c;
  while ((c = getchar()) != EOF && c != '\n') {
  }
}

int main(void) {
  double square[4] = {0, 0, 0, 0};
  printf(
      "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB "
      "\xEB\xE5\xE2\xEE\xE9 \xE2\xE5\xF0\xF5\xED\xE5\xE9 \xE8 \xEF\xF0\xE0\xE2\xEE\xE9 "
      "\xED\xE8\xE6\xED\xE5\xE9 \xE2\xE5\xF0\xF8\xE8\xED \xEA\xE2\xE0\xE4\xF0\xE0\xF2\xE0: \r\n");
  if (scanf("%lf %lf %lf %lf", &square[0], &square[1], &square[2], &square[3]) != 4) return 1;
  discard_line();
  printf("\xC2\xE2\xE5\xE4\xE8\xF2\xE5 N: ");
  /* This prompt ends without a newline, so a line-buffered stdout would hold it back until after
     the wait for input. */
  fflush(stdout);
  long long count = 0;
  if (scanf("%lld", &count) != 1) return 1;
  discard_line();
  unsigned n = (unsigned)count;
  /* One element more than the count, since the loop numbers triangles from 1; the sum is taken in
     size_t so that it cannot wrap at 32 bits. */
  Triangle *table = calloc((size_t)n + 1, sizeof *table);
  if (table == NULL) return 1;
  for (unsigned i = 1; i <= n; ++i) {
    printf(
        "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB "
        "\xE2\xE5\xF0\xF8\xE8\xED %u\xE3\xEE \xF2\xF0\xE5\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA\xE0: "
        "\r\n",
        i);
    Triangle *t = &table[i];
    if (scanf("%lf %lf %lf %lf %lf %lf", &t->x1, &t->y1, &t->x2, &t->y2, &t->x3, &t->y3) != 6) {
      break;
    }
    discard_line();
  }
  discard_line();
  return 0;
}
