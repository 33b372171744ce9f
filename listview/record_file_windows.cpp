// The page's file on Windows: written beside its place, then moved into it.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "record_file.h"

namespace listview {

int replaceFile(const char* path, const Piece* pieces, std::size_t count) {
  char temporary[MAX_PATH + 32];
  const int length = std::snprintf(temporary, sizeof temporary, "%s.%lu.tmp", path,
                                   static_cast<unsigned long>(GetCurrentProcessId()));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof temporary) {
    return ENAMETOOLONG;
  }
  std::FILE* file = std::fopen(temporary, "wb");
  if (file == nullptr) {
    return errno;
  }
  int error = 0;
  for (std::size_t i = 0; i < count && error == 0; ++i) {
    if (std::fwrite(pieces[i].data, 1, pieces[i].size, file) != pieces[i].size) {
      error = errno != 0 ? errno : EIO;
    }
  }
  if (std::fclose(file) != 0 && error == 0) {
    error = errno != 0 ? errno : EIO;
  }
  if (error == 0 &&
      MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = EACCES;
  }
  if (error != 0) {
    std::remove(temporary);
  }
  return error;
}

}  // namespace listview
