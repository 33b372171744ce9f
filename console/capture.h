// What a recording of a session needs from the platform: a copy of standard
// output taken beneath printf, puts and putchar; what the reads take from the
// person; a file replaced whole; a line told on the terminal.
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

// What the reads take from the person: a byte of standard input, or a key
// pressed at a key wait.
enum class Taken { typed, key };

// Receives, in order, each byte the reads of standard input consume (NUL
// bytes, which no read sees, excepted) and each key a key wait returns.
using InputObserver = void (*)(Taken what, unsigned char byte);

// Sets the observer of what the reads take; null stops observing.
void observeInput(InputObserver observer);

// Called by the reads; hands the byte to the observer, if there is one.
void noteTaken(Taken what, unsigned char byte);

// Called by the key waits with the key they return; notes it when it is
// one (not noKey) and returns it.
int noteKey(int key);

// Called before each read of standard input takes a byte, so that a consumer
// can act on what the program did since its last read.
using ReadHook = void (*)();

// Sets the hook called before the reads; null removes it.
void beforeRead(ReadHook hook);

// Called by the reads before they take a byte; calls the hook, if there is one.
void noteReading();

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
