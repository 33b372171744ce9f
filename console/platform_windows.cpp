// The reader's platform calls on Windows, through the C runtime's
// descriptors and the handles beneath them.
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "platform.h"

namespace console::platform {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool readCouldWait(int fd) {
  const HANDLE handle = handleOf(fd);
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return false;
    case FILE_TYPE_PIPE: {
      // Some pipes cannot be asked (Wine's, when the other end is a POSIX
      // pipe): then assume the read could wait.
      DWORD available = 0;
      return PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0 || available == 0;
    }
    default:  // a console, or a device we cannot ask
      return true;
  }
}

bool discardTypedAhead(int fd) {
  const HANDLE handle = handleOf(fd);
  if (!isConsole(handle)) {
    return false;
  }
  FlushConsoleInputBuffer(handle);
  return true;
}

}  // namespace console::platform
