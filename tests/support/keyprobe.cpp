// Test fixture for the console library's key waits. Reads words from
// standard input and acts on each until the input ends:
//   getch, getche  write "waiting", wait for a key that way, and write
//                  "key %d" with what it got
//   crowd          opens descriptors up to number 1100, so that the
//                  terminal is opened above 1024
//   exhaust        opens descriptors until none is left
//   release        closes the descriptors that exhaust opened
//   closeout       closes standard output
//   ttyout         makes standard output the terminal, as when a person runs
//                  a program there (keeping the buffering chosen at the
//                  start, for a pipe), so that what it writes and the echoes
//                  of keys show on the terminal in the order they were written
//   background     puts itself in the background of its terminal: a helper
//                  process takes the foreground and gives it back, and
//                  continues the probe, when the line "foreground" arrives on
//                  standard input
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

void crowd() {
  constexpr int kHighest = 1100;
  const rlimit limit{kHighest + 16, kHighest + 16};
  setrlimit(RLIMIT_NOFILE, &limit);
  for (int fd = open("/dev/null", O_RDONLY); fd >= 0 && fd < kHighest;
       fd = open("/dev/null", O_RDONLY)) {
  }
}

int firstExhausted = -1;
int lastExhausted = -1;

void exhaust() {
  for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
    if (firstExhausted < 0) {
      firstExhausted = fd;
    }
    lastExhausted = fd;
  }
}

void release() {
  for (int fd = firstExhausted; fd >= 0 && fd <= lastExhausted; ++fd) {
    close(fd);
  }
}

// Reads standard input byte by byte (the probe's own buffer must not take
// it) until the line "foreground".
void awaitForegroundLine() {
  char line[64];
  std::size_t length = 0;
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1) {
    if (c != '\n') {
      if (length + 1 < sizeof line) {
        line[length++] = c;
      }
      continue;
    }
    line[length] = '\0';
    if (std::strcmp(line, "foreground") == 0) {
      return;
    }
    length = 0;
  }
}

void background() {
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  const pid_t probe = getpid();
  std::fflush(stdout);
  const pid_t helper = fork();
  if (helper == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(tty, getpgrp());
    awaitForegroundLine();
    tcsetpgrp(tty, getpgid(probe));
    kill(probe, SIGCONT);
    _exit(0);
  }
  setpgid(helper, helper);
  // Until the helper holds the foreground, the probe is not yet behind it.
  while (tcgetpgrp(tty) != helper) {
    usleep(1000);
  }
  close(tty);
  std::printf("background\n");
}

}  // namespace

int main() {
  console::start();
  char how[16];
  while (console::readWord(how, sizeof how)) {
    if (std::strcmp(how, "crowd") == 0) {
      crowd();
    } else if (std::strcmp(how, "exhaust") == 0) {
      exhaust();
    } else if (std::strcmp(how, "release") == 0) {
      release();
    } else if (std::strcmp(how, "closeout") == 0) {
      std::fflush(stdout);
      close(STDOUT_FILENO);
    } else if (std::strcmp(how, "ttyout") == 0) {
      std::fflush(stdout);
      const int tty = open("/dev/tty", O_WRONLY | O_CLOEXEC);
      if (tty >= 0) {
        dup2(tty, STDOUT_FILENO);
        close(tty);
      }
    } else if (std::strcmp(how, "background") == 0) {
      background();
    } else {
      std::printf("waiting\n");
      const int key = std::strcmp(how, "getche") == 0 ? console::getche() : console::getch();
      std::printf("key %d\n", key);
    }
  }
  return 0;
}
