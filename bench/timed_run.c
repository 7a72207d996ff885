/* Runs one command from a file to a file and prints its wall time, its user
 * and system time, its peak resident memory and its page faults, as the
 * kernel counts them for the child:
 *   timed_run STDIN STDOUT STDERR PROGRAM [ARGUMENTS...]
 * (STDERR "-" keeps the launcher's own) prints one line:
 *   WALL_SECONDS USER_SECONDS SYSTEM_SECONDS PEAK_KIB EXIT_STATUS PAGE_FAULTS
 * A child's peak resident memory starts from that of the process that
 * spawned it, so the spawning is left to this small program. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: timed_run STDIN STDOUT STDERR PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, argv[1], O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (strcmp(argv[3], "-") != 0) {
    posix_spawn_file_actions_addopen(&actions, 2, argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, argv[4], &actions, NULL, argv + 4, environ) != 0) {
    perror(argv[4]);
    return 2;
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double wall = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%.6f %.6f %.6f %ld %d %ld\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
         usage.ru_maxrss, code, usage.ru_minflt + usage.ru_majflt);
  return 0;
}
