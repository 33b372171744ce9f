/*
 * Compares terminal settings field by field, and reads a new pseudo-terminal's defaults by opening
 * a pair and closing it again.
 */
#include "terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace dialogue {

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios freshTerminalSettings() {
  // Zeroed first, so a failure to open the pair returns all-zero settings, not indeterminate ones.
  termios settings{};
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
      tcgetattr(slave, &settings);
      close(slave);
    }
  }
  if (master >= 0) {
    close(master);
  }
  return settings;
}

}  // namespace dialogue
