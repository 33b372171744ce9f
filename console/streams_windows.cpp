// The standard streams on Windows: what the console library asks of them,
// through the C runtime's descriptors and the handles beneath them.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "backend.h"

namespace console::backend {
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

void waitForInput(int) {
  // The runtime's descriptors do not report "nothing yet"; a pipe in
  // no-wait mode is the one way to meet it, and is looked at again soon.
  Sleep(1);
}

bool discardTypedAhead(int fd) {
  const HANDLE handle = handleOf(fd);
  if (!isConsole(handle)) {
    return false;
  }
  FlushConsoleInputBuffer(handle);
  return true;
}

bool isTerminal(int fd) { return isConsole(handleOf(fd)); }

bool openNullIfClosed(int fd) {
  // -2: a standard descriptor with no stream behind it (a process without a
  // console, started with no handle for it).
  const intptr_t handle = _get_osfhandle(fd);
  if (handle != -1 && handle != -2) {
    return false;
  }
  const int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
  if (opened >= 0 && opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
  return true;
}

void useBinaryStreams() {
  // In text mode the runtime would write "\r\n" for "\n" and take Ctrl-Z
  // (0x1A) for the end of input.
  for (const int fd : {0, 1, 2}) {
    _setmode(fd, _O_BINARY);
  }
}

// Windows sets no limit on the size of a file a process writes.
void failWritesPastTheSizeLimit() {}

}  // namespace console::backend
