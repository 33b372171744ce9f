// The reader's platform calls on POSIX systems.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform.h"

namespace console::platform {

bool readCouldWait(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 0;
}

bool discardTypedAhead(int fd) {
  if (isatty(fd) == 0) {
    return false;
  }
  tcflush(fd, TCIFLUSH);
  return true;
}

}  // namespace console::platform
