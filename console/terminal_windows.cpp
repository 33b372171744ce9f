// The terminal on Windows: the console. Its screen (CONOUT$) is written on
// one handle, opened once; its keys are read with the C runtime's own
// _getch, which reads the console's input (CONIN$) whatever standard input
// is, and sets the console's modes for the read and puts them back itself.
// Without a console (a process started detached, or from a service) there
// is no terminal: a key wait gives no key at once instead of failing or
// hanging.
#include <conio.h>
#include <windows.h>

#include "backend.h"

namespace console::backend {
namespace {

// Colour as escape sequences (Windows 10 and later); older MinGW-w64 headers
// lack the name.
constexpr DWORD kEscapeSequences = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING

HANDLE screen = INVALID_HANDLE_VALUE;
bool escapes = false;  // whether the console reads escape sequences

HANDLE openConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Whether the process has a console to read keys from.
bool hasConsoleInput() {
  const HANDLE input = openConsole(L"CONIN$");
  const bool console = isConsole(input);
  if (input != INVALID_HANDLE_VALUE) {
    CloseHandle(input);
  }
  return console;
}

}  // namespace

int openTerminal() {
  if (!hasConsoleInput()) {
    return noTerminal;
  }
  const HANDLE opened = openConsole(L"CONOUT$");
  DWORD mode = 0;
  if (opened == INVALID_HANDLE_VALUE || GetConsoleMode(opened, &mode) == 0) {
    if (opened != INVALID_HANDLE_VALUE) {
      CloseHandle(opened);
    }
    return noTerminal;
  }
  escapes = (mode & kEscapeSequences) != 0 || SetConsoleMode(opened, mode | kEscapeSequences) != 0;
  screen = opened;
  return 0;
}

void closeTerminal() {
  CloseHandle(screen);
  screen = INVALID_HANDLE_VALUE;
}

// The keys _getch would read next are the console's input events.
void discardTypedKeys() {
  const HANDLE input = openConsole(L"CONIN$");
  if (isConsole(input)) {
    FlushConsoleInputBuffer(input);
  }
  if (input != INVALID_HANDLE_VALUE) {
    CloseHandle(input);
  }
}

bool writeTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() < 65536 ? static_cast<DWORD>(bytes.size()) : 65536;
    if (WriteFile(screen, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool readTerminalSize(TerminalSize& size) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info) == 0) {
    return false;
  }
  size.columns = info.srWindow.Right - info.srWindow.Left + 1;
  size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

// The console shows UTF-8 when its output code page is UTF-8 (chcp 65001).
bool terminalIsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

Colour terminalColour() { return escapes ? Colour::shown : Colour::none; }

const KeyForm keyForm = KeyForm::consoleCodes;

// Nothing to install: Windows has no such signals; Ctrl-C ends the process
// through the console's own handler.
void handleSignals() {}

// The runtime sets the console's modes for each read and puts them back.
bool startKeyWait() { return true; }

// Standard input and _getch share the console's input: there are no lines
// to set apart from the keys.
std::size_t linesTypedAhead(int /*inputFd*/) { return 0; }

bool enterKeyMode() { return true; }

long readTerminal(unsigned char* into, std::size_t /*count*/, int timeout) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout < 0 ? 0 : timeout);
  while (timeout >= 0 && _kbhit() == 0) {
    if (GetTickCount64() >= deadline) {
      return 0;
    }
    Sleep(1);
  }
  into[0] = static_cast<unsigned char>(_getch());
  return 1;
}

void endKeyWait() {}

}  // namespace console::backend
