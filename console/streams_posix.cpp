// The standard streams at the start and at the end of a program, on POSIX
// systems: closed descriptors stood in for, a large output buffer when no
// one reads along, and output that never arrived reported at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "streams.h"

namespace console {
namespace {

// Standard output's buffer when it is a file or a pipe: a scripted run then
// writes in few, large blocks. A terminal keeps stdio's own buffering.
constexpr std::size_t kOutputBufferSize = 64 * 1024;
char outputBuffer[kOutputBufferSize];

// The first error met writing standard output, or 0.
int outputError = 0;

// Opens the null device at `fd` when `fd` is not open. Returns whether it
// had been closed.
bool standIn(int fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
    return false;
  }
  const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
  return true;
}

// Run at the end of the program: the last of standard output is flushed,
// and a failure to write it, or an earlier one, or a read error, decides
// the status.
extern "C" void finish() {
  streams::flushOutput();
  if (std::ferror(stdout) != 0 && outputError == 0) {
    outputError = EIO;  // failed in a flush whose error was not seen
  }
  if (outputError != 0) {
    std::fprintf(stderr, "Output error: %s\n", std::strerror(outputError));
    std::fflush(stderr);
    _exit(failureStatus);
  }
  if (streams::inputFailed()) {
    _exit(failureStatus);
  }
}

}  // namespace

void start() {
  // In order: a descriptor opened here takes the lowest free number.
  if (standIn(STDIN_FILENO)) {
    streams::failInput(EBADF);
  }
  if (standIn(STDOUT_FILENO)) {
    outputError = EBADF;
  }
  standIn(STDERR_FILENO);
  if (isatty(STDOUT_FILENO) == 0) {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  std::atexit(finish);
}

namespace streams {

void flushOutput() {
  if (std::fflush(stdout) != 0 && outputError == 0) {
    outputError = errno;
  }
}

}  // namespace streams
}  // namespace console
