// What the console library asks of the platform beyond the C runtime. One
// implementation per platform: platform_posix.cpp and platform_windows.cpp;
// CMake picks one. Not for the programs: they use console.h.
#pragma once

namespace console::platform {

// Whether a read of `fd` could wait for input now. When in doubt, true: the
// caller then only flushes standard output, which is always safe.
bool readCouldWait(int fd);

// Waits until a non-blocking `fd` that had nothing to read has something to
// give: data, its end or an error.
void waitForInput(int fd);

// When `fd` is a terminal (a console on Windows), discards everything typed
// on it and not yet read, and returns true; otherwise returns false and
// leaves the input alone.
bool discardTypedAhead(int fd);

// Whether `fd` is a terminal (a console on Windows).
bool isTerminal(int fd);

// Opens the null device at `fd` when `fd` is not open. Returns whether it
// had been closed.
bool openNullIfClosed(int fd);

// Puts the standard streams in the mode in which they carry the bytes the
// program reads and writes unchanged (binary mode on Windows; POSIX
// streams always are).
void useBinaryStreams();

}  // namespace console::platform
