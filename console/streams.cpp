// The standard streams at the start and at the end of a program: closed
// descriptors stood in for, a large output buffer when no one reads along,
// and output that never arrived reported at the end.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "console.h"
#include "front.h"

namespace console {
namespace {

// The standard descriptors.
constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kError = 2;

// Standard output's buffer when it is a file or a pipe: a scripted run then
// writes in few, large blocks. A terminal keeps stdio's own buffering.
constexpr std::size_t kOutputBufferSize = std::size_t{64} * 1024;
char outputBuffer[kOutputBufferSize];

// The first error met writing standard output, or 0.
int outputError = 0;

// Run at the end of the program: the keys typed at a wait and not taken are
// dropped, the last of standard output is flushed, and a failure to write
// it, or an earlier one, or a read error, decides the status.
extern "C" void finish() {
  keys::finish();
  streams::flushOutput();
  if (std::ferror(stdout) != 0 && outputError == 0) {
    outputError = EIO;  // failed in a flush whose error was not seen
  }
  if (outputError != 0) {
    std::fprintf(stderr, "Output error: %s\n", std::strerror(outputError));
    std::fflush(stderr);
    std::_Exit(failureStatus);
  }
  if (streams::inputFailed()) {
    std::_Exit(failureStatus);
  }
}

}  // namespace

void start() {
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  // In order: a descriptor opened here takes the lowest free number.
  if (backend::openNullIfClosed(kInput)) {
    streams::failInput(EBADF);
  }
  if (backend::openNullIfClosed(kOutput)) {
    outputError = EBADF;
  }
  backend::openNullIfClosed(kError);
  backend::useBinaryStreams();
  // Output that grows past the limit on a file's size is output that
  // cannot be written, said at the end, and not the end of the program.
  backend::failWritesPastTheSizeLimit();
  if (!backend::isTerminal(kOutput)) {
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
