// Writing on the controlling terminal, apart from standard output: the
// terminal is opened for writing once, on its own descriptor, and what is
// known of it (its size, the locale's character set, whether colour is
// wanted) is read afresh on every call.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "streams.h"

namespace console {
namespace {

int terminal = -1;  // the descriptor, or -1: not opened, or gone

}  // namespace

bool openTerminalOutput() {
  if (terminal < 0) {
    terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
  return terminal >= 0;
}

TerminalSize terminalSize() {
  TerminalSize size;
  winsize window{};
  if (terminal >= 0 && ioctl(terminal, TIOCGWINSZ, &window) == 0) {
    if (window.ws_col > 0) {
      size.columns = window.ws_col;
    }
    if (window.ws_row > 0) {
      size.rows = window.ws_row;
    }
  }
  return size;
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

bool colourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') {
    return false;
  }
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool writeTerminal(std::string_view bytes) {
  streams::flushOutput();  // what the program wrote comes first on the screen
  while (terminal >= 0 && !bytes.empty()) {
    const ssize_t written = write(terminal, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      close(terminal);  // the terminal has gone: nothing more is drawn
      terminal = -1;
    }
  }
  return terminal >= 0;
}

}  // namespace console
