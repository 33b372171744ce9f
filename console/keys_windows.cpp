// One key from the console, with the C runtime's own _getch.
//
// The runtime reads the key from the console's input, never from standard
// input, and sets the console's modes for the wait and puts them back
// itself. Without a console (a process started detached, or from a service)
// there is no key to wait for: the wait gives noKey at once instead of
// failing or hanging.
#include <conio.h>
#include <windows.h>

#include "console.h"
#include "streams.h"

namespace console {
namespace {

// Whether the process has a console to read keys from. The runtime's
// _getch reads the console's input, CONIN$, whatever standard input is.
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
// the key's scan code, the second already waiting when the first is read.
bool isExtendedPrefix(int code) { return code == 0 || code == 0xE0; }

// What _getche would echo, but only for a character that prints: control
// keys, Escape, arrows and function keys echo nothing.
bool printable(int code) { return code >= 0x20 && code != 0x7F && !isExtendedPrefix(code); }

int waitKey(bool echo) {
  if (!hasConsole()) {
    return noKey;
  }
  streams::flushOutput();
  const int key = _getch();
  if (isExtendedPrefix(key) && _kbhit() != 0) {
    (void)_getch();  // one key press, one key: its second code goes with it
  }
  if (echo && printable(key)) {
    _putch(key);
  }
  return key & 0xFF;
}

}  // namespace

int getch() { return waitKey(false); }

int getche() { return waitKey(true); }

}  // namespace console
