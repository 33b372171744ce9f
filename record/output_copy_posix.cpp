// The copy of standard output on POSIX systems with glibc: a cookie stream
// takes stdout's place, with stdout's buffering and a buffer of its own. What
// it flushes is written through to the real descriptor and handed on; what
// still waits in its buffer is read from there when the copy is taken, so
// taking the copy never writes standard output sooner than the program would.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "output_copy.h"

#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

namespace listview {

#if defined(__GLIBC__)

namespace {

OutputCopy handOn{};
FILE* realStdout = nullptr;  // standard output's own stream, while copying
FILE* copying = nullptr;     // the stream in its place

// The copying stream's buffer, static so that no write waits on an
// allocation. While the stream holds output, it stands at the buffer's start.
constexpr std::size_t kMaxBuffer = std::size_t{64} * 1024;
char buffer[kMaxBuffer];

// How many of the bytes waiting in the buffer have been handed on already.
std::size_t taken = 0;

void hand(const char* bytes, std::size_t count) {
  if (count > 0 && handOn.written != nullptr) {
    handOn.written(bytes, count);
  }
}

// The stream's write: the bytes go on to the real descriptor; a short count
// tells the stream the write failed, errno saying why. The bytes come in the
// order the program wrote them, so those already taken from the buffer are
// the first ones.
ssize_t writeThrough(void* /*cookie*/, const char* data, std::size_t size) {
  const std::size_t skipped = taken < size ? taken : size;
  taken -= skipped;
  hand(data + skipped, size - skipped);
  std::size_t written = 0;
  int error = 0;
  while (written < size) {
    const ssize_t count = write(STDOUT_FILENO, data + written, size - written);
    if (count >= 0) {
      written += static_cast<std::size_t>(count);
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  if (size > 0 && data[size - 1] != '\n' && handOn.prompted != nullptr) {
    handOn.prompted();
  }
  if (error != 0) {
    errno = error;
  }
  return static_cast<ssize_t>(written);
}

}  // namespace

bool copyOutput(OutputCopy copy) {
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
  if (setvbuf(stream, buffer, byLine ? _IOLBF : _IOFBF, size) != 0) {
    std::fclose(stream);
    return false;
  }
  std::fflush(stdout);  // nothing is written yet; this only empties the stream
  handOn = copy;
  taken = 0;
  realStdout = stdout;
  copying = stream;
  stdout = stream;
  return true;
}

bool takeOutput() {
  if (copying == nullptr) {
    return true;
  }
  const std::size_t waiting = __fpending(copying);
  if (waiting > taken) {
    hand(buffer + taken, waiting - taken);
    taken = waiting;
  }
  return true;
}

void stopCopyingOutput() {
  if (copying == nullptr) {
    return;
  }
  (void)takeOutput();
  handOn = OutputCopy{};
  if (std::ferror(copying) != 0) {
    return;  // left in place, so that the check at the end finds the error
  }
  // What still waits goes to the real stream's buffer unwritten: the flush
  // at the program's end writes it, and says why if it cannot.
  const std::size_t waiting = __fpending(copying);
  stdout = realStdout;
  std::fwrite(buffer, 1, waiting, stdout);
  __fpurge(copying);
  std::fclose(copying);
  copying = nullptr;
  realStdout = nullptr;
  taken = 0;
}

#else

bool copyOutput(OutputCopy /*copy*/) { return false; }

bool takeOutput() { return true; }

void stopCopyingOutput() {}

#endif

}  // namespace listview
