// What a recording of a session needs from the platform: a copy of standard
// output taken beneath printf, puts and putchar; a file replaced whole; a
// line told on the terminal. (What the reads take from the person is in
// observe.h.)
#pragma once

#include <cstddef>

namespace console {

// Receives a copy of every byte written to standard output, after it has been
// written to the real standard output.
using OutputSink = void (*)(const char* bytes, std::size_t count);

// Puts a stream in place of standard output that writes through to the real
// descriptor, with the buffering standard output has, and hands `sink` a copy of
// what it wrote. Call it before anything is written. A write that fails
// fails as it would have without the copy. Returns false, changing nothing,
// where the platform offers no such stream.
[[nodiscard]] bool copyOutput(OutputSink sink);

// Flushes standard output as the console library's own reads do, so that a
// failure is remembered and said when the program ends.
void flushOutput();

// Flushes the copying stream, puts the real standard output back and closes
// that stream; the sink gets nothing more. A stream that has failed to write
// stays in place, so that a later check of standard output sees the
// failure. Does nothing when copyOutput was not called.
void stopCopyingOutput();

// One piece of a file's contents.
struct Piece {
  const char* data;
  std::size_t size;
};

// Writes the pieces, in order, to a new temporary file beside `path` and
// renames it over `path`, so that `path` is always either what it was or
// the whole new contents. Returns 0, or the error number of the failure
// (the temporary file is then removed).
[[nodiscard]] int replaceFile(const char* path, const Piece* pieces, std::size_t count);

// Writes `text` on the controlling terminal, not on standard output or
// standard error; does nothing without a terminal.
void tellTerminal(const char* text);

}  // namespace console
