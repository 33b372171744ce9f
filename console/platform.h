// What the console library asks of the platform beyond the C runtime, for
// the reader of standard input. One implementation per platform:
// platform_posix.cpp and platform_windows.cpp; CMake picks one.
#pragma once

namespace console::platform {

// Whether a read of `fd` could wait for input now. When in doubt, true: the
// caller then only flushes standard output, which is always safe.
bool readCouldWait(int fd);

// When `fd` is a terminal (a console on Windows), discards everything typed
// on it and not yet read, and returns true; otherwise returns false and
// leaves the input alone.
bool discardTypedAhead(int fd);

}  // namespace console::platform
