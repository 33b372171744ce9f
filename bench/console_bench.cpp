// The cost of one key wait: console::getch against the plain termios read
// it stands in for (settings read, wait mode set, one byte read, settings
// put back), on a pseudo-terminal where the key is already typed, so what
// is measured is the wait's own work and not the typing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "console.h"

namespace {

// A key wait reads the controlling terminal. Before main, the benchmark
// moves into a session of its own whose controlling terminal is a new
// pseudo-terminal; the process it was started as waits for it and ends with
// its status. `master` is where the keys are typed.
struct OwnTerminal {
  int master = -1;

  OwnTerminal() {
    if (getsid(0) != getpid()) {
      const pid_t child = fork();
      if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
      }
      if (child < 0 || setsid() < 0) {
        return;
      }
    }
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      master = -1;
      return;
    }
    // Opened without O_NOCTTY by a session leader: its controlling terminal.
    if (open(ptsname(master), O_RDWR | O_CLOEXEC) < 0) {
      master = -1;
    }
  }
};

const OwnTerminal terminal;

void typeKey() {
  const char key = 'k';
  if (write(terminal.master, &key, 1) != 1) {
    std::abort();
  }
}

void BM_KeyWait(benchmark::State& state) {
  if (terminal.master < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  for (auto _ : state) {
    typeKey();
    benchmark::DoNotOptimize(console::getch());
  }
}
BENCHMARK(BM_KeyWait);

// The same wait written plainly, with the terminal kept open, and nothing
// for signals, escape sequences or typed-ahead lines.
void BM_PlainTermiosRead(benchmark::State& state) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("no terminal");
    return;
  }
  for (auto _ : state) {
    typeKey();
    termios saved{};
    tcgetattr(fd, &saved);
    termios waiting = saved;
    waiting.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    waiting.c_cc[VMIN] = 1;
    waiting.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &waiting);
    unsigned char byte = 0;
    benchmark::DoNotOptimize(read(fd, &byte, 1));
    tcsetattr(fd, TCSANOW, &saved);
  }
  close(fd);
}
BENCHMARK(BM_PlainTermiosRead);

}  // namespace
