// One key from the controlling terminal, with its settings put back on every
// way out of the wait.
//
// The terminal is opened at the first wait and kept open. Then, too, a
// handler is installed for every signal that ends or stops the process and
// is at its default action, and it stays installed. The handler does at
// once what the default action would do, so a signal outside a wait acts as
// if there were no handler; inside a wait it first puts the terminal's
// settings back, and when the process is continued after a stop it reads
// them again and resumes the wait's mode. A wait itself then costs the calls
// of a plain termios read, and a signal at any point of it finds the
// terminal restorable: the handler knows from `phase` where the wait is.
//
// A background job's wait stops at the kernel's own check: the change of
// settings sends it SIGTTOU (a read, SIGTTIN), and the handler stops it
// there, before the foreground's terminal is touched.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "capture.h"
#include "console.h"
#include "streams.h"
#include "utf8.h"

namespace console {
namespace {

constexpr unsigned char kEscape = 0x1b;
// The longest key taken whole; an escape sequence is never longer in
// practice, and a longer one is cut here.
constexpr std::size_t kMaxKeyLength = 32;
// How long the rest of a key may take after its first byte. A terminal
// sends a key's bytes in one write, so they are there at once; the margin
// is for slow links. Escape pressed alone costs this much.
constexpr int kRestOfKeyMilliseconds = 100;

// Where the wait stands, for the signal handler: `entering` while the wait's
// mode is being set (it may or may not have taken), `reading` while the key
// is read in that mode, `leaving` while the settings are put back.
enum Phase : int { idle, entering, reading, leaving };

struct Terminal {
  int fd = -1;
  bool absent = false;           // no terminal, or it cannot be opened
  bool inputIsTerminal = false;  // standard input reads this same terminal
  // SIGTTOU was ignored or blocked: the kernel would let a background job
  // change the settings, so the wait checks the foreground itself.
  bool checkForeground = false;
  pid_t group = 0;  // the process's own group
  termios saved{};  // the settings to put back
  volatile std::sig_atomic_t phase = idle;
  // Set by the handler when the process was continued after a stop during
  // the wait.
  volatile std::sig_atomic_t resumed = 0;
  int held = -1;  // a byte read after a key that is not part of it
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

// Opens the controlling terminal at the first wait. Without one (ENXIO)
// there is nothing to say; a terminal that exists but cannot be opened is
// said once. Either way the program goes on without keys.
bool openTerminal() {
  if (terminal.fd >= 0) {
    return true;
  }
  if (terminal.absent) {
    return false;
  }
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && fd <= STDERR_FILENO) {
    // Never at a standard stream's number, should one be closed.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = moved;
  }
  if (fd < 0) {
    terminal.absent = true;
    if (errno != ENXIO) {
      std::printf("\nTerminal error: %s\n", std::strerror(errno));
    }
    return false;
  }
  terminal.fd = fd;
  terminal.group = getpgrp();
  terminal.inputIsTerminal = isControllingTerminal(streams::inputFd());
  installHandlers();
  return true;
}

// Moves the complete lines typed ahead on the terminal, when it is standard
// input, to standard input's buffer, where the program's next reads find
// them; the key is then one pressed after them. In canonical mode the
// terminal counts only complete lines as ready, and gives one per read.
void keepTypedLines() {
  int ready = 0;
  if (ioctl(terminal.fd, FIONREAD, &ready) != 0 || ready <= 0) {
    return;
  }
  std::size_t room = 0;
  unsigned char* space = streams::inputSpace(room);
  const std::size_t wanted =
      static_cast<std::size_t>(ready) < room ? static_cast<std::size_t>(ready) : room;
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t count = read(terminal.fd, space + got, wanted - got);
    if (count > 0) {
      got += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  streams::inputAdded(got);
}

// The next byte from the terminal (a held one first), waiting at most
// `timeout` milliseconds (-1: as long as it takes). -1 when none came, or
// the terminal has gone away.
int nextByte(int timeout) {
  if (terminal.held >= 0) {
    const int byte = terminal.held;
    terminal.held = -1;
    return byte;
  }
  if (timeout >= 0) {
    pollfd ready{terminal.fd, POLLIN, 0};
    int count = 0;
    do {
      count = poll(&ready, 1, timeout);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
      return -1;
    }
  }
  for (;;) {
    unsigned char byte = 0;
    const ssize_t count = read(terminal.fd, &byte, 1);
    if (count == 1) {
      return byte;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    return -1;  // hung up (end of file, EIO), or a background read refused
  }
}

bool inRange(int byte, int low, int high) { return byte >= low && byte <= high; }

struct Key {
  unsigned char bytes[kMaxKeyLength];
  std::size_t length = 0;
};

// Adds the next byte of a key when it comes in time and is one of
// [low, high]; a byte out of that range is held for the next key.
bool take(Key& key, int low, int high) {
  if (key.length == kMaxKeyLength) {
    return false;
  }
  const int byte = nextByte(kRestOfKeyMilliseconds);
  if (byte < 0) {
    return false;
  }
  if (!inRange(byte, low, high)) {
    terminal.held = byte;
    return false;
  }
  key.bytes[key.length++] = static_cast<unsigned char>(byte);
  return true;
}

// Reads one whole key: a single byte; an escape sequence as terminals send
// for one key (ESC [ parameters final byte, ESC [ [ letter from the Linux
// console, ESC O letter); or a whole UTF-8 character. Escape followed by
// anything else is Escape alone, and what follows is the next key (so Alt
// with a key, which terminals send as ESC and the key, counts as two).
// Empty when no key can be read.
Key readKey() {
  Key key;
  const int first = nextByte(-1);
  if (first < 0) {
    return key;
  }
  key.bytes[key.length++] = static_cast<unsigned char>(first);
  if (first == kEscape) {
    const int second = nextByte(kRestOfKeyMilliseconds);
    if (second == '[') {
      key.bytes[key.length++] = '[';
      if (take(key, 0x20, 0x7e)) {
        if (key.bytes[2] == '[') {
          take(key, 0x20, 0x7e);  // the Linux console's F1 to F5
        }
        // Parameter and intermediate bytes run on to the final byte.
        while (inRange(key.bytes[key.length - 1], 0x20, 0x3f) && take(key, 0x20, 0x7e)) {
        }
      }
    } else if (second == 'O') {
      key.bytes[key.length++] = 'O';
      take(key, 0x20, 0x7e);
    } else if (second >= 0) {
      terminal.held = second;
    }
    return key;
  }
  const auto lead = static_cast<unsigned char>(first);
  const std::size_t length = utf8::sequenceLength(lead);
  for (std::size_t i = 1; i < length; ++i) {
    const utf8::ByteRange allowed =
        i == 1 ? utf8::secondByteRange(lead) : utf8::ByteRange{0x80, 0xBF};
    if (!take(key, allowed.low, allowed.high)) {
      break;
    }
  }
  return key;
}

// Printable: an ASCII graphic character or blank, or a whole UTF-8
// character.
bool printable(const Key& key) {
  if (key.length == 1) {
    return inRange(key.bytes[0], 0x20, 0x7e);
  }
  return key.length > 1 && utf8::sequenceLength(key.bytes[0]) == key.length;
}

int waitKey(bool echo) {
  if (!openTerminal()) {
    return noKey;
  }
  // Flushed only when the wait is real, so a run without a terminal writes
  // in as few calls as its output allows.
  streams::flushOutput();
  if (terminal.checkForeground && !inForeground()) {
    return noKey;  // the kernel would not stop this background wait
  }
  if (tcgetattr(terminal.fd, &terminal.saved) != 0) {
    return noKey;  // the terminal has gone away
  }
  if (terminal.inputIsTerminal && (terminal.saved.c_lflag & ICANON) != 0) {
    keepTypedLines();
  }
  terminal.resumed = 0;
  const termios waiting = waitingMode(terminal.saved);
  terminal.phase = entering;
  if (tcsetattr(terminal.fd, TCSANOW, &waiting) != 0) {
    terminal.phase = idle;
    return noKey;  // hung up, or a background job the kernel will not stop
  }
  if (terminal.resumed != 0) {
    // Stopped in the background before the mode took, and now continued
    // in the foreground: set it again from the settings as they are now.
    const termios now = waitingMode(terminal.saved);
    tcsetattr(terminal.fd, TCSANOW, &now);
  }
  terminal.phase = reading;
  const Key key = readKey();
  if (key.length > 0 && echo && printable(key)) {
    (void)!write(terminal.fd, key.bytes, key.length);
  }
  terminal.phase = leaving;
  tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
  terminal.phase = idle;
  return key.length > 0 ? key.bytes[0] : noKey;
}

}  // namespace

int getch() { return noteKey(waitKey(false)); }

int getche() { return noteKey(waitKey(true)); }

}  // namespace console
