// The standard streams on POSIX systems: what the console library asks of them.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "backend.h"

namespace console::backend {

bool readCouldWait(int fd) {
  pollfd ready{fd, POLLIN, 0};
  // The zero timeout only looks: 0 means nothing is ready, while end of input or a hang-up counts
  // as ready.
  return poll(&ready, 1, 0) == 0;
}

void waitForInput(int fd) {
  pollfd ready{fd, POLLIN, 0};
  poll(&ready, 1, -1);
}

bool discardTypedAhead(int fd) {
  if (isatty(fd) == 0) {
    return false;
  }
  tcflush(fd, TCIFLUSH);
  return true;
}

bool isTerminal(int fd) { return isatty(fd) != 0; }

bool openNullIfClosed(int fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
    return false;
  }
  const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  // open takes the lowest free number: with 0 closed as well, a call for 1 gets 0, which has to be
  // moved.
  if (opened >= 0 && opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
  return true;
}

void useBinaryStreams() {}

// With the signal ignored, a write past the limit fails with EFBIG and the process goes on.
void failWritesPastTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace console::backend
