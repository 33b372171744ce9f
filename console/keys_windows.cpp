// One key from the console, with the C runtime's own _getch and _getche.
//
// The runtime reads the key from the console's input, never from standard
// input, and sets the console's modes for the wait and back itself. Without
// a console (a process started detached, or from a service) there is no key
// to wait for: the wait gives noKey at once instead of failing or hanging.
#include <conio.h>
#include <windows.h>

#include <cstdio>

#include "console.h"

namespace console {
namespace {

// Whether the process has a console to read keys from. The runtime's
// _getch reads the console input buffer, CONIN$, whatever standard input is.
bool hasConsole() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD mode = 0;
  const bool console = GetConsoleMode(input, &mode) != 0;
  CloseHandle(input);
  return console;
}

// An arrow or function key reaches _getch as two codes, 0 or 224 and then
// the key's scan code. One key press is one key: the prefix is the key's
// code, and its second code is taken with it so nothing is left behind.
bool isExtendedPrefix(int code) { return code == 0 || code == 0xE0; }

int waitKey(bool echo) {
  if (!hasConsole()) {
    return noKey;
  }
  std::fflush(stdout);
  const int key = echo ? _getche() : _getch();
  if (key == EOF) {
    return noKey;
  }
  if (isExtendedPrefix(key)) {
    (void)_getch();
  }
  return key & 0xFF;
}

}  // namespace

int getch() { return waitKey(false); }

int getche() { return waitKey(true); }

}  // namespace console
