// A test-only launcher: leaves standard input non-blocking, as another
// program may leave a terminal or a pipe it shares, then runs the rest of
// its arguments as a command. A terminal's input, output and error are one
// open file, so all three become non-blocking together.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0 || fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return 126;
  execvp(argv[1], argv + 1);
  return 127;
}
