// The platform's part of a recording, on POSIX systems: the copy of standard
// output (a glibc cookie stream), the file replaced by a rename, and the line
// told on the terminal.
#include <fcntl.h>
#include <limits.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture.h"

namespace console {
namespace {

bool writeAll(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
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

#if defined(__GLIBC__)

OutputSink outputSink = nullptr;
FILE* realStdout = nullptr;  // standard output's own stream, while copying

// The stream's buffer, static so that no write ever waits on an allocation.
constexpr std::size_t kMaxBuffer = std::size_t{64} * 1024;
char buffer[kMaxBuffer];

// Writes through to the real standard output, then hands the copy on. A
// short count tells the stream that the write failed (errno says why).
ssize_t writeThrough(void* /*cookie*/, const char* data, std::size_t size) {
  std::size_t written = 0;
  const int saved = writeAll(STDOUT_FILENO, data, size, written) ? 0 : errno;
  if (written > 0 && outputSink != nullptr) {
    outputSink(data, written);
  }
  errno = saved != 0 ? saved : errno;
  return static_cast<ssize_t>(written);
}

#endif

}  // namespace

#if defined(__GLIBC__)

bool copyOutput(OutputSink sink) {
  cookie_io_functions_t functions{};
  functions.write = writeThrough;
  FILE* stream = fopencookie(nullptr, "w", functions);
  if (stream == nullptr) {
    return false;
  }
  // The buffering standard output has: its buffer's size and mode when it
  // has one already; otherwise the C runtime's own choice, by line on a
  // terminal and in blocks of the descriptor's preferred size elsewhere.
  std::size_t size = __fbufsize(stdout);
  bool byLine = __flbf(stdout) != 0;
  if (size <= 1) {
    struct stat status {};
    size = fstat(STDOUT_FILENO, &status) == 0 && status.st_blksize > 0
               ? static_cast<std::size_t>(status.st_blksize)
               : BUFSIZ;
    byLine = isatty(STDOUT_FILENO) != 0;
  }
  size = size < kMaxBuffer ? size : kMaxBuffer;
  const int mode = byLine ? _IOLBF : _IOFBF;
  if (setvbuf(stream, buffer, mode, size) != 0) {
    std::fclose(stream);
    return false;
  }
  flushOutput();
  outputSink = sink;
  realStdout = stdout;
  stdout = stream;
  return true;
}

void stopCopyingOutput() {
  if (realStdout == nullptr) {
    return;
  }
  FILE* copying = stdout;
  outputSink = nullptr;
  flushOutput();
  if (std::ferror(copying) != 0) {
    return;  // left in place, so that a check of standard output finds the error
  }
  stdout = realStdout;
  realStdout = nullptr;
  std::fclose(copying);
}

#else

bool copyOutput(OutputSink /*sink*/) { return false; }

void stopCopyingOutput() {}

#endif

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
    std::size_t written = 0;
    if (!writeAll(fd, pieces[i].data, pieces[i].size, written)) {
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

void tellTerminal(const char* text) {
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  std::size_t written = 0;
  (void)writeAll(fd, text, std::strlen(text), written);
  close(fd);
}

}  // namespace console
