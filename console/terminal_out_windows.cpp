// Writing on the console, apart from standard output: the console's screen
// (CONOUT$) is opened for writing once, and what is known of it (its size,
// its code page, whether colour is wanted) is read afresh on every call.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "console.h"
#include "streams.h"

namespace console {
namespace {

// Colour as escape sequences (Windows 10 and later); older MinGW-w64 headers
// lack the name.
constexpr DWORD kEscapeSequences = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING

HANDLE terminal = INVALID_HANDLE_VALUE;  // or not opened, or gone
bool escapes = false;                    // whether the console reads escape sequences

}  // namespace

bool openTerminalOutput() {
  if (terminal != INVALID_HANDLE_VALUE) {
    return true;
  }
  const HANDLE opened =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (opened == INVALID_HANDLE_VALUE || GetConsoleMode(opened, &mode) == 0) {
    if (opened != INVALID_HANDLE_VALUE) {
      CloseHandle(opened);
    }
    return false;
  }
  escapes = (mode & kEscapeSequences) != 0 || SetConsoleMode(opened, mode | kEscapeSequences) != 0;
  terminal = opened;
  return true;
}

TerminalSize terminalSize() {
  TerminalSize size;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (terminal != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(terminal, &screen) != 0) {
    const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
    const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
    if (columns > 0) {
      size.columns = columns;
    }
    if (rows > 0) {
      size.rows = rows;
    }
  }
  return size;
}

// The console shows UTF-8 when its output code page is UTF-8 (chcp 65001).
bool terminalIsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

// As on other platforms, and only on a console that reads escape sequences.
bool colourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') {
    return false;
  }
  const char* term = std::getenv("TERM");
  return escapes && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

bool writeTerminal(std::string_view bytes) {
  streams::flushOutput();  // what the program wrote comes first on the screen
  while (terminal != INVALID_HANDLE_VALUE && !bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() < 65536 ? static_cast<DWORD>(bytes.size()) : 65536;
    if (WriteFile(terminal, bytes.data(), chunk, &written, nullptr) != 0 && written > 0) {
      bytes.remove_prefix(written);
    } else {
      CloseHandle(terminal);  // the console has gone: nothing more is drawn
      terminal = INVALID_HANDLE_VALUE;
    }
  }
  return terminal != INVALID_HANDLE_VALUE;
}

}  // namespace console
