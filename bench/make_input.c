/* Writes the dialogue's input for the benchmark to standard output: the
 * square's four values, the count N (first argument, default 1000000), one
 * line of six coordinates for each triangle, and the final line. The values
 * are the kind an operator types: up to five integer and three fraction
 * digits, some negative, some with an exponent. */
#include <stdio.h>
#include <stdlib.h>

static unsigned long long state = 0x2545F4914F6CDD1DULL;

static unsigned next(void) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return (unsigned)(state >> 33);
}

static void coordinate(char *out, size_t size) {
  unsigned r = next();
  const char *sign = r % 4 == 0 ? "-" : "";
  unsigned whole = next() % 100000;
  switch (r % 8) {
    case 0: snprintf(out, size, "%s%u", sign, whole % 1000); break;
    case 1: snprintf(out, size, "%s%u.%u", sign, whole, next() % 10); break;
    case 2: snprintf(out, size, "%s%u.%02u", sign, whole % 1000, next() % 100); break;
    case 3: snprintf(out, size, "%s%u.%03u", sign, whole, next() % 1000); break;
    case 4: snprintf(out, size, "%s0.%03u", sign, next() % 1000); break;
    case 5:
      snprintf(out, size, "%s%u.%ue%d", sign, whole % 10, next() % 1000, (int)(next() % 7) - 3);
      break;
    default: snprintf(out, size, "%s%u.%u", sign, whole % 10000, next() % 100); break;
  }
}

int main(int argc, char **argv) {
  unsigned long count = argc > 1 ? strtoul(argv[1], NULL, 10) : 1000000UL;
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  printf("0 100.5 100.5 0\n%lu\n", count);
  char value[32];
  for (unsigned long i = 0; i < count; ++i) {
    for (int k = 0; k < 6; ++k) {
      coordinate(value, sizeof value);
      fputs(value, stdout);
      putchar(k == 5 ? '\n' : ' ');
    }
  }
  putchar('\n');
  return 0;
}
