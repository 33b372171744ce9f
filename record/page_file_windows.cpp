// The page's file on Windows.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "page_file.h"

namespace listview::pagefile {
namespace {

static_assert(kPathRoom >= MAX_PATH);

HANDLE fileOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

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

// Opens what `place` names to look at it, links followed.
HANDLE openToLook(const char* place) {
  return CreateFileA(place, FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The status of an open file; false when the system cannot say.
bool statusOf(HANDLE file, Status& status) {
  status = Status{};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    status.kind = Kind::device;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information) == 0) {
    return false;
  }
  status.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::directory
                                                                               : Kind::regular;
  status.identified = true;
  status.device = information.dwVolumeSerialNumber;
  status.file =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32U) | information.nFileIndexLow;
  return true;
}

}  // namespace

int resolve(const char* path, char* place) {
  const std::size_t length = std::strlen(path);
  if (length >= MAX_PATH) {
    return ENAMETOOLONG;
  }
  std::memcpy(place, path, length + 1);
  const HANDLE file = openToLook(path);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : errorNumber(error);
  }
  // The file a link leads to, where the system can say.
  char final[MAX_PATH];
  const DWORD got = GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED);
  if (got > 0 && got < sizeof final && GetFileType(file) == FILE_TYPE_DISK) {
    const char* shown = std::strncmp(final, "\\\\?\\", 4) == 0 ? final + 4 : final;
    std::memcpy(place, shown, std::strlen(shown) + 1);
  }
  CloseHandle(file);
  return 0;
}

int look(const char* place, Status& status) {
  status = Status{};
  const HANDLE file = openToLook(place);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : errorNumber(error);
  }
  const int error = statusOf(file, status) ? 0 : errorNumber(GetLastError());
  CloseHandle(file);
  return error;
}

bool lookAtStream(int stream, Status& status) {
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(stream));
  return file != INVALID_HANDLE_VALUE && statusOf(file, status);
}

bool lookAtPage(Handle handle, Status& status) { return statusOf(fileOf(handle), status); }

// Opened for writing, to be closed at once: the system checks the file's
// access list and its read-only attribute as for any write. Whoever else
// has it open is let be.
int mayWrite(const char* place) {
  const HANDLE file =
      CreateFileA(place, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return errorNumber(GetLastError());
  }
  CloseHandle(file);
  return 0;
}

int createBeside(const char* place, char* temporary, bool /*keep*/, Handle& handle) {
  handle = noHandle;
  // Beside it, named after it: the name cut to leave room for the suffix.
  const char* slash = std::strrchr(place, '\\');
  const char* other = std::strrchr(place, '/');
  slash = other != nullptr && (slash == nullptr || other > slash) ? other : slash;
  const int folder = slash == nullptr ? 0 : static_cast<int>(slash - place) + 1;
  const int length =
      std::snprintf(temporary, kPathRoom, "%.*s%.32s.%08lx.tmp", folder, place, place + folder,
                    static_cast<unsigned long>(GetCurrentProcessId()));
  if (length < 0 || length >= MAX_PATH) {
    return ENAMETOOLONG;
  }
  const HANDLE file =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return errorNumber(GetLastError());
  }
  handle = reinterpret_cast<Handle>(file);
  return 0;
}

int writeAt(Handle handle, const char* bytes, std::size_t size, std::uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(fileOf(handle), at, nullptr, FILE_BEGIN) == 0) {
    return errorNumber(GetLastError());
  }
  while (size > 0) {
    const DWORD chunk = size < 65536 ? static_cast<DWORD>(size) : 65536;
    DWORD written = 0;
    if (WriteFile(fileOf(handle), bytes, chunk, &written, nullptr) == 0) {
      return errorNumber(GetLastError());
    }
    bytes += written;
    size -= written;
  }
  return 0;
}

// A file open for writing cannot be moved: it is closed, moved, and opened
// again at its new name, where it cannot be removed while it is open (no
// FILE_SHARE_DELETE).
int moveInto(Handle& handle, const char* temporary, const char* place) {
  CloseHandle(fileOf(handle));
  handle = noHandle;
  if (MoveFileExA(temporary, place, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return errorNumber(GetLastError());
  }
  const HANDLE file = CreateFileA(place, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return errorNumber(GetLastError());
  }
  handle = reinterpret_cast<Handle>(file);
  return 0;
}

void truncate(Handle handle, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(fileOf(handle), at, nullptr, FILE_BEGIN) != 0) {
    SetEndOfFile(fileOf(handle));
  }
}

void remove(const char* path) { DeleteFileA(path); }

// An open page cannot be removed: it is opened without FILE_SHARE_DELETE.
bool removed(Handle /*handle*/) { return false; }

void close(Handle handle) {
  if (handle != noHandle) {
    CloseHandle(fileOf(handle));
  }
}

// Windows has no signal mask: there is nothing to hold off.
void holdSignals() {}
void releaseSignals() {}

bool pageIsAFile() { return true; }

}  // namespace listview::pagefile
