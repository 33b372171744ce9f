// The copy of standard output a recording takes: every byte the program
// writes with printf, puts and putchar, in order, while standard output
// itself stays byte for byte what it is without the copy. One backend per
// platform: output_copy_posix.cpp puts a stream in standard output's place
// (glibc); output_copy_windows.cpp puts standard output's descriptor on a
// pipe whose reader writes through to the real output.
#pragma once

#include <cstddef>

namespace listview {

// What the copy hands on, on the program's own thread.
struct OutputCopy {
  // Bytes the program wrote, in order, each once (whether or not the real
  // standard output could take them).
  void (*written)(const char* bytes, std::size_t count);
  // Standard output has just been written out ending inside a line, as it is
  // when a prompt reaches the screen before the program waits. May be null.
  void (*prompted)();
};

// Starts copying; to be called before the program writes anything. A write
// to standard output that fails fails as it would have without the copy.
// Returns false, changing nothing, where the platform offers no way to copy
// standard output, or (errno ENOMEM) when there is no memory to start.
[[nodiscard]] bool copyOutput(OutputCopy copy);

// Hands on what the program has written since the last call, what is still
// waiting in standard output's buffer included, so that the copy is whole up
// to now. Returns false when part of the copy was lost for want of memory.
[[nodiscard]] bool takeOutput();

// Takes the last of the output, then puts the real standard output back, with
// whatever was still waiting to be written, for the program's end to write
// and check as usual; nothing more is handed on. A standard output that has
// already failed to write keeps the copying stream in its place, so that the
// check at the end finds the failure. Does nothing when not copying.
void stopCopyingOutput();

}  // namespace listview
