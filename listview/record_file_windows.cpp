// The page's file on Windows: the head written beside the page's place and
// moved into it, then each part added at the end.
#include <io.h>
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
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Writes all of `data` where `file` stands; 0 or the error number.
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

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) != 0 &&
         GetFileInformationByHandle(b, &second) != 0 &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Looks at what `path` names, following links, into `place` (MAX_PATH
// bytes): the file it ends at. Sets `exists`; 0, the error number, or a
// refusal in `refusal`.
int lookAt(const char* path, char* place, bool& exists, const char*& refusal) {
  const std::size_t length = std::strlen(path);
  if (length >= MAX_PATH) {
    return ENAMETOOLONG;
  }
  std::memcpy(place, path, length + 1);
  const HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  exists = file != INVALID_HANDLE_VALUE;
  if (!exists) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : errorNumber(error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  int error = 0;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    refusal = "Is a device, not a regular file";
  } else if (GetFileInformationByHandle(file, &information) == 0) {
    error = errorNumber(GetLastError());
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = EISDIR;
  } else if (sameFile(file, reinterpret_cast<HANDLE>(_get_osfhandle(0)))) {
    refusal = "Is the file standard input reads";
  } else {
    // The file a link leads to, where the system can say.
    char final[MAX_PATH];
    const DWORD got = GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED);
    if (got > 0 && got < sizeof final) {
      const char* shown = std::strncmp(final, "\\\\?\\", 4) == 0 ? final + 4 : final;
      std::memcpy(place, shown, std::strlen(shown) + 1);
    }
  }
  CloseHandle(file);
  return error;
}

}  // namespace

PageError createPage(const char* path, const char* head, std::size_t size) {
  static char place[MAX_PATH];
  static char temporary[MAX_PATH];
  bool exists = false;
  const char* refusal = nullptr;
  if (const int error = lookAt(path, place, exists, refusal); error != 0 || refusal != nullptr) {
    return {error, refusal};
  }
  // Beside it, named after it: the name cut to leave room for the suffix.
  const char* slash = std::strrchr(place, '\\');
  const char* other = std::strrchr(place, '/');
  slash = other != nullptr && (slash == nullptr || other > slash) ? other : slash;
  const int folder = slash == nullptr ? 0 : static_cast<int>(slash - place) + 1;
  const int length =
      std::snprintf(temporary, sizeof temporary, "%.*s%.32s.%08lx.tmp", folder, place,
                    place + folder, static_cast<unsigned long>(GetCurrentProcessId()));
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
      MoveFileExA(temporary, place, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = errorNumber(GetLastError());
  }
  if (error != 0) {
    DeleteFileA(temporary);
    return {error};
  }
  page = CreateFileA(place, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
  const int error = SetFilePointerEx(page, at, nullptr, FILE_BEGIN) != 0
                        ? writeAll(page, bytes, size)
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

// An open page cannot be removed on Windows: the file is opened without
// FILE_SHARE_DELETE.
PageError checkPage() { return page == INVALID_HANDLE_VALUE ? PageError{EBADF} : PageError{}; }

void closePage() {
  if (page != INVALID_HANDLE_VALUE) {
    CloseHandle(page);
    page = INVALID_HANDLE_VALUE;
  }
}

bool pageIsAFile() { return true; }

}  // namespace listview
