/* The least that the platform calls cost for coordentry's bytes: reads
 * standard input to its end in reads of 128 bytes, and writes the given
 * number of bytes (first argument: the size of coordentry's output for the
 * same input) in writes of 128 bytes, spread over the reads in proportion. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  unsigned long long inputSize = strtoull(argv[1], NULL, 10);
  unsigned long long outputSize = strtoull(argv[2], NULL, 10);
  unsigned char in[128], out[128];
  memset(out, ' ', sizeof out);
  unsigned long long taken = 0, written = 0;
  for (;;) {
    ssize_t got = read(0, in, sizeof in);
    if (got <= 0) break;
    taken += (unsigned long long)got;
    /* The output that is due once this much input has been read. */
    unsigned long long due = inputSize == 0 ? outputSize : outputSize * taken / inputSize;
    while (written + 128 <= due) {
      if (write(1, out, 128) != 128) return 1;
      written += 128;
    }
  }
  while (written < outputSize) {
    size_t part = outputSize - written < 128 ? (size_t)(outputSize - written) : 128;
    if (write(1, out, part) != (ssize_t)part) return 1;
    written += part;
  }
  return 0;
}
