// The page's file on Windows: the head written beside its place and moved
// into it, then each part added at the end.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "record_file.h"

namespace listview {
namespace {

HANDLE page = INVALID_HANDLE_VALUE;  // the page, while it is written
LONGLONG pageSize = 0;               // how much of it is whole

int errorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Writes all of `data` at the end of what `file` holds; 0 or the error number.
int writeAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size < 65536 ? static_cast<DWORD>(size) : 65536;
    DWORD written = 0;
    if (WriteFile(file, data, chunk, &written, nullptr) == 0) {
      return errorNumber(GetLastError());
    }
    data += written;
    size -= written;
  }
  return 0;
}

}  // namespace

PageError createPage(const char* path, const char* head, std::size_t size) {
  char temporary[MAX_PATH + 32];
  const int length = std::snprintf(temporary, sizeof temporary, "%s.%lu.tmp", path,
                                   static_cast<unsigned long>(GetCurrentProcessId()));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof temporary) {
    return {ENAMETOOLONG};
  }
  HANDLE file =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {errorNumber(GetLastError())};
  }
  int error = writeAll(file, head, size);
  CloseHandle(file);
  if (error == 0 &&
      MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = errorNumber(GetLastError());
  }
  if (error != 0) {
    DeleteFileA(temporary);
    return {error};
  }
  page = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (page == INVALID_HANDLE_VALUE) {
    return {errorNumber(GetLastError())};
  }
  pageSize = static_cast<LONGLONG>(size);
  return {};
}

PageError appendPage(const char* bytes, std::size_t size) {
  if (page == INVALID_HANDLE_VALUE) {
    return {EBADF};
  }
  LARGE_INTEGER at{};
  at.QuadPart = pageSize;
  int error = SetFilePointerEx(page, at, nullptr, FILE_BEGIN) != 0 ? writeAll(page, bytes, size)
                                                                   : errorNumber(GetLastError());
  if (error != 0) {
    // No part cut short stays behind.
    if (SetFilePointerEx(page, at, nullptr, FILE_BEGIN) != 0) {
      SetEndOfFile(page);
    }
    return {error};
  }
  pageSize += static_cast<LONGLONG>(size);
  return {};
}

void closePage() {
  if (page != INVALID_HANDLE_VALUE) {
    CloseHandle(page);
    page = INVALID_HANDLE_VALUE;
  }
}

}  // namespace listview
