// One key from the controlling terminal, with its settings put back on every
// way out of the wait.
//
// The wait changes only what it needs (canonical mode and echo off, one byte
// at a time) and keeps signals enabled. While it waits, one handler records
// the terminating and stop signals; on such a signal the settings are
// restored, the old handlers put back, and the signal sent again, so the
// process ends (or stops) as it would have without us. After a stop and a
// continue the wait starts over. The signals stay blocked outside pselect,
// so none can slip in between the check and the wait.
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "capture.h"
#include "console.h"

namespace console {
namespace {

constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

volatile std::sig_atomic_t caught[kSignalCount];

extern "C" void recordSignal(int signal) {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) {
      caught[i] = 1;
    }
  }
}

int caughtSignal() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (caught[i] != 0) {
      return kSignals[i];
    }
  }
  return 0;
}

bool isStopSignal(int signal) {
  return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

struct Handlers {
  struct sigaction old[kSignalCount];
};

// Installs recordSignal for every signal that is not ignored; an ignored one
// stays ignored and so cannot interrupt the wait.
void installHandlers(Handlers& handlers, const sigset_t& blocked) {
  struct sigaction record {};
  record.sa_handler = recordSignal;
  record.sa_mask = blocked;
  record.sa_flags = 0;  // no SA_RESTART: the wait must see the interruption
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    caught[i] = 0;
    sigaction(kSignals[i], nullptr, &handlers.old[i]);
    if (handlers.old[i].sa_handler != SIG_IGN) {
      sigaction(kSignals[i], &record, nullptr);
    }
  }
}

void restoreHandlers(const Handlers& handlers) {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], &handlers.old[i], nullptr);
  }
}

// Waits for one byte on `fd` with the signals of `waitMask` let through.
// Returns the byte, or noKey with `signal` set when a recorded signal ended
// the wait, or noKey alone when the terminal has nothing more to give.
int readByte(int fd, const sigset_t& waitMask, int& signal) {
  for (;;) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    if (pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &waitMask) < 0) {
      signal = caughtSignal();
      if (signal != 0 || errno != EINTR) {
        return noKey;
      }
      continue;
    }
    unsigned char byte = 0;
    const ssize_t count = read(fd, &byte, 1);
    if (count == 1) {
      return byte;
    }
    if (count == 0 || errno != EINTR) {
      return noKey;  // the terminal hung up
    }
  }
}

// Set once the process is known to have no controlling terminal, which it
// cannot gain later: scripted runs then skip the open on every wait.
bool withoutTerminal = false;

int waitKey(bool echo) {
  if (withoutTerminal) {
    return noKey;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    withoutTerminal = errno == ENXIO;
    return noKey;
  }
  // Flushed only when the wait is real, so a run without a terminal writes
  // in as few calls as its output allows.
  std::fflush(stdout);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int s : kSignals) {
    sigaddset(&blocked, s);
  }
  int key = noKey;
  for (;;) {
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
      break;
    }
    sigset_t callerMask;
    sigprocmask(SIG_BLOCK, &blocked, &callerMask);
    Handlers handlers;
    installHandlers(handlers, blocked);

    termios waiting = saved;
    waiting.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    waiting.c_cc[VMIN] = 1;
    waiting.c_cc[VTIME] = 0;
    int signal = 0;
    if (tcsetattr(fd, TCSANOW, &waiting) == 0) {
      key = readByte(fd, callerMask, signal);
      if (key != noKey && echo) {
        const auto byte = static_cast<unsigned char>(key);
        (void)!write(fd, &byte, 1);
      }
      tcsetattr(fd, TCSANOW, &saved);
    }

    restoreHandlers(handlers);
    if (signal != 0) {
      raise(signal);  // stays pending until the caller's mask is back
    }
    sigprocmask(SIG_SETMASK, &callerMask, nullptr);
    if (!isStopSignal(signal)) {
      break;
    }
    // Continued after a stop: wait again, from the settings as they are now.
  }
  close(fd);
  if (key != noKey) {
    noteTaken(Taken::key, static_cast<unsigned char>(key));
  }
  return key;
}

}  // namespace

int getch() { return waitKey(false); }

int getche() { return waitKey(true); }

}  // namespace console
