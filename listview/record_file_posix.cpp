// The page's file on POSIX systems: the head written beside its place and
// renamed into it, then each part added at the end.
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

int page = -1;       // the page's descriptor, while it is written
off_t pageSize = 0;  // how much of it is whole

// Writes all of `data` at `offset`; 0 or the error number.
int writeAt(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count =
        pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

}  // namespace

PageError createPage(const char* path, const char* head, std::size_t size) {
  constexpr const char* kSuffix = ".XXXXXX";
  char temporary[PATH_MAX];
  const std::size_t length = std::strlen(path);
  if (length + std::strlen(kSuffix) + 1 > sizeof temporary) {
    return {ENAMETOOLONG};
  }
  std::memcpy(temporary, path, length);
  std::memcpy(temporary + length, kSuffix, std::strlen(kSuffix) + 1);
  const int fd = mkstemp(temporary);
  if (fd < 0) {
    return {errno};
  }
  // The file gets the permissions a newly created file usually gets.
  const mode_t mask = umask(0);
  umask(mask);
  int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  if (error == 0) {
    error = writeAt(fd, head, size, 0);
  }
  if (error == 0 && std::rename(temporary, path) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary);
    close(fd);
    return {error};
  }
  page = fd;
  pageSize = static_cast<off_t>(size);
  return {};
}

PageError appendPage(const char* bytes, std::size_t size) {
  if (page < 0) {
    return {EBADF};
  }
  // A page removed while the session goes on can no longer be added to.
  struct stat status {};
  if (fstat(page, &status) == 0 && status.st_nlink == 0) {
    return {ENOENT};
  }
  const int error = writeAt(page, bytes, size, pageSize);
  if (error != 0) {
    (void)ftruncate(page, pageSize);  // no part cut short stays behind
    return {error};
  }
  pageSize += static_cast<off_t>(size);
  return {};
}

void closePage() {
  if (page >= 0) {
    close(page);
    page = -1;
  }
}

}  // namespace listview
