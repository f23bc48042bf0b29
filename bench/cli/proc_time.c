/* tarn2-bench-time: runs a command and prints its wall time from fork to
 * exit and its peak resident memory (the kernel's high-water mark).
 *   tarn2-bench-time [--out FILE] -- CMD ARGS...
 * The command's standard output goes to FILE (default /dev/null); this
 * program prints "ms=<wall> rss_kb=<peak> status=<exit status>". */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  const char* out = "/dev/null";
  int i = 1;
  if (i + 1 < argc && strcmp(argv[i], "--out") == 0) {
    out = argv[i + 1];
    i += 2;
  }
  if (i >= argc || strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
    fprintf(stderr, "usage: tarn2-bench-time [--out FILE] -- CMD ARGS...\n");
    return 2;
  }
  char** cmd = argv + i + 1;
  fflush(stdout);
  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 1;
  }
  if (pid == 0) {
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    close(fd);
    execvp(cmd[0], cmd);
    _exit(127);
  }
  int status = 0;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) < 0) {
    perror("wait4");
    return 1;
  }
  const double ms = NowMs() - start;
  printf("ms=%.3f rss_kb=%ld status=%d\n", ms, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  return 0;
}
