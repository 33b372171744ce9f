// The terminal on POSIX systems: the controlling terminal, /dev/tty, on one
// descriptor for the key waits and for writing; its size and the locale's
// character set; and the wait's mode, with the terminal's settings put back
// on every way out of the wait.
//
// At the first wait, or when finishWritesBeforeSignals asks, a handler is
// installed for every signal that ends or stops the process and is at its
// default action, and it stays installed.
// The handler does at once what the default action would do, so a signal
// outside a wait acts as if there were no handler; inside a wait it first
// puts the terminal's settings back, and when the process is continued after
// a stop it reads them again and resumes the wait's mode. A wait itself then
// costs the calls of a plain termios read, and a signal at any point of it
// finds the terminal restorable: the handler knows from `phase` where the
// wait is.
//
// A background job's wait stops at the kernel's own check: the change of
// settings sends it SIGTTOU (a read, SIGTTIN), and the handler stops it
// there, before the foreground's terminal is touched.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "backend.h"

namespace console::backend {
namespace {

// Where the wait stands, for the signal handler: `entering` while the wait's
// mode is being set (it may or may not have taken), `reading` while the
// mode is on (keys are read, or the program runs on between waits whose
// keys were typed together), `leaving` while the settings are put back.
enum Phase : int { idle, entering, reading, leaving };

struct Terminal {
  int fd = -1;
  bool prepared = false;  // the handlers are installed
  // SIGTTOU was ignored or blocked: the kernel would let a background job
  // change the settings, so the wait checks the foreground itself.
  bool checkForeground = false;
  pid_t group = 0;  // the process's own group
  termios saved{};  // the settings to put back
  volatile std::sig_atomic_t phase = idle;
  // Set by the handler when the process was continued after a stop during
  // the wait.
  volatile std::sig_atomic_t resumed = 0;
};

Terminal terminal;

termios waitingMode(const termios& settings) {
  termios waiting = settings;
  waiting.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  waiting.c_cc[VMIN] = 1;
  waiting.c_cc[VTIME] = 0;
  return waiting;
}

bool inForeground() { return tcgetpgrp(terminal.fd) == terminal.group; }

// The signals whose default action ends the process, and which a person or
// another process may send; faults (SIGSEGV and the like) are left alone.
bool endsProcess(int signal) {
  switch (signal) {
    case SIGINT:
    case SIGQUIT:
    case SIGTERM:
    case SIGHUP:
    case SIGUSR1:
    case SIGUSR2:
    case SIGALRM:
    case SIGPIPE:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGPOLL:
#ifdef SIGPWR
    case SIGPWR:
#endif
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
      return true;
    default:
      return signal >= SIGRTMIN && signal <= SIGRTMAX;
  }
}

bool stopsProcess(int signal) {
  return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

extern "C" void onSignal(int signal) {
  const int savedErrno = errno;
  if (terminal.phase != idle && inForeground()) {
    tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
  }
  // The default action, now: the signal is blocked while its handler runs,
  // so it stays pending until unblocked, and then ends or stops the process.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &byDefault, &ours);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Continued after a stop (or the stop was discarded, as it is in an
  // orphaned process group).
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &ours, nullptr);
  if (terminal.phase != idle && inForeground()) {
    tcgetattr(terminal.fd, &terminal.saved);
    if (terminal.phase == reading) {
      const termios waiting = waitingMode(terminal.saved);
      tcsetattr(terminal.fd, TCSANOW, &waiting);
    }
  }
  terminal.resumed = 1;
  errno = savedErrno;
}

void installHandlers() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int s = 1; s < NSIG; ++s) {
    if (endsProcess(s) || stopsProcess(s)) {
      sigaddset(&handled, s);
    }
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_mask = handled;
  // Restarted: a read or write of the program's that a stop interrupts goes
  // on after the continue.
  action.sa_flags = SA_RESTART;
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (int s = 1; s < NSIG; ++s) {
    if (!sigismember(&handled, s)) {
      continue;
    }
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) != 0) {
      continue;
    }
    // A signal ignored, or with a handler of the program's own, is left so.
    const bool byDefault = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
    if (byDefault) {
      sigaction(s, &action, nullptr);
    }
    if (s == SIGTTOU && (!byDefault || sigismember(&blocked, s) != 0)) {
      terminal.checkForeground = true;
    }
  }
}

// Whether `fd` is the process's controlling terminal: only that one tells
// its foreground process group. (/dev/tty cannot be compared by its device:
// it is a device of its own.)
bool isControllingTerminal(int fd) { return tcgetpgrp(fd) >= 0; }

}  // namespace

int openTerminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && fd <= STDERR_FILENO) {
    // Never at a standard stream's number, should one be closed.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = moved;
  }
  if (fd < 0) {
    return errno == ENXIO ? noTerminal : errno;
  }
  terminal.fd = fd;
  return 0;
}

void closeTerminal() {
  close(terminal.fd);
  terminal.fd = -1;
}

// Only from the foreground: a background job's flush would stop it
// (SIGTTOU), and what is typed is not its own.
void discardTypedKeys() {
  if (tcgetpgrp(terminal.fd) == getpgrp()) {
    tcflush(terminal.fd, TCIFLUSH);
  }
}

bool writeTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(terminal.fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

bool readTerminalSize(TerminalSize& size) {
  winsize window{};
  if (ioctl(terminal.fd, TIOCGWINSZ, &window) != 0) {
    return false;
  }
  size.columns = window.ws_col;
  size.rows = window.ws_row;
  return true;
}

bool terminalIsUtf8() {
  // The locale the environment asks for, read without changing the
  // program's own (which stays "C" for its output).
  const locale_t asked = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (asked == static_cast<locale_t>(nullptr)) {
    return false;
  }
  const char* codeset = nl_langinfo_l(CODESET, asked);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(asked);
  return utf8;
}

Colour terminalColour() { return Colour::byTerm; }

const KeyForm keyForm = KeyForm::terminalBytes;

void handleSignals() {
  if (!terminal.prepared) {
    terminal.group = getpgrp();
    installHandlers();
    terminal.prepared = true;
  }
}

bool startKeyWait() {
  handleSignals();
  if (terminal.checkForeground && !inForeground()) {
    return false;  // the kernel would not stop this background wait
  }
  return tcgetattr(terminal.fd, &terminal.saved) == 0;  // or the terminal has gone away
}

// In canonical mode the terminal counts only complete lines as ready.
std::size_t linesTypedAhead(int inputFd) {
  int ready = 0;
  if ((terminal.saved.c_lflag & ICANON) == 0 || !isControllingTerminal(inputFd) ||
      ioctl(terminal.fd, FIONREAD, &ready) != 0 || ready <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(ready);
}

bool enterKeyMode() {
  terminal.resumed = 0;
  const termios waiting = waitingMode(terminal.saved);
  terminal.phase = entering;
  if (tcsetattr(terminal.fd, TCSANOW, &waiting) != 0) {
    terminal.phase = idle;
    return false;  // hung up, or a background job the kernel will not stop
  }
  if (terminal.resumed != 0) {
    // Stopped in the background before the mode took, and now continued
    // in the foreground: set it again from the settings as they are now.
    const termios now = waitingMode(terminal.saved);
    tcsetattr(terminal.fd, TCSANOW, &now);
  }
  terminal.phase = reading;
  return true;
}

long readTerminal(unsigned char* into, std::size_t count, int timeout) {
  if (timeout >= 0) {
    pollfd ready{terminal.fd, POLLIN, 0};
    int polled = 0;
    do {
      polled = poll(&ready, 1, timeout);
    } while (polled < 0 && errno == EINTR);
    if (polled <= 0) {
      return 0;
    }
  }
  for (;;) {
    const ssize_t got = read(terminal.fd, into, count);
    if (got > 0) {
      return static_cast<long>(got);
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return -1;  // hung up (end of file, EIO), or a background read refused
  }
}

void endKeyWait() {
  if (terminal.phase == idle) {
    return;
  }
  terminal.phase = leaving;
  tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
  terminal.phase = idle;
}

}  // namespace console::backend
