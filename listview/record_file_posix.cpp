// The page's file on POSIX systems: written beside its place, then renamed
// into it.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record_file.h"

namespace listview {
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = write(fd, data + written, size - written);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    written += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

int replaceFile(const char* path, const Piece* pieces, std::size_t count) {
  constexpr const char* kSuffix = ".XXXXXX";
  char temporary[PATH_MAX];
  const std::size_t length = std::strlen(path);
  if (length + std::strlen(kSuffix) + 1 > sizeof temporary) {
    return ENAMETOOLONG;
  }
  std::memcpy(temporary, path, length);
  std::memcpy(temporary + length, kSuffix, std::strlen(kSuffix) + 1);
  const int fd = mkstemp(temporary);
  if (fd < 0) {
    return errno;
  }
  // The file gets the permissions a newly created file usually gets.
  const mode_t mask = umask(0);
  umask(mask);
  int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  for (std::size_t i = 0; i < count && error == 0; ++i) {
    if (!writeAll(fd, pieces[i].data, pieces[i].size)) {
      error = errno;
    }
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && std::rename(temporary, path) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary);
  }
  return error;
}

}  // namespace listview
