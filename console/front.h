// What the console library's front files share with one another: standard
// input's buffer, the flush of standard output and what became of both, the
// terminal opened once, and the keys kept for later waits. Not for the
// programs: they use console.h.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

namespace streams {

// The descriptor standard input is read from.
int inputFd();

// Room at the end of standard input's buffer for bytes that belong to it
// (lines typed ahead on the terminal that is standard input): returns where
// they go and sets `room` to how many fit (0 once the input has ended).
// inputAdded then counts the bytes placed there.
unsigned char* inputSpace(std::size_t& room);
void inputAdded(std::size_t count);

// Marks standard input as failed with `error` (an errno value): the next
// read reports it as a read error does.
void failInput(int error);

// Whether a read of standard input has failed.
bool inputFailed();

// Ends standard input for good, as its end does: what it still holds is
// dropped unread, and every later read reports the end of input.
void endInput();

// Flushes standard output, remembering the error when it fails.
void flushOutput();

}  // namespace streams

namespace terminal {

// Opens the terminal for a key wait (once; later calls say whether it is
// open). A terminal that exists but cannot be opened is said once, in the
// line "Terminal error: <reason>" on standard output.
bool openForKeys();

// Writes all of `bytes` on the open terminal. False, from then on, once the
// terminal cannot be written: it has gone away.
bool write(std::string_view bytes);

// Discards what has been typed on the terminal and not yet read, when it
// is open; a terminal not opened yet is left alone.
void discardTyped();

}  // namespace terminal

namespace keys {

// Drops the keys kept for later waits, and those still typed with the last
// key taken.
void dropKept();

// Called before standard input is read from `fd`: when it is a terminal,
// the keys still typed with the last key taken are taken in and kept for
// the waits, so that none of them becomes part of the line read.
void beforeInputRead(int fd);

// Called when the program ends: the keys still typed or kept are dropped,
// and the terminal's settings are put back.
void finish();

// Forgets the keys kept and that the keys have ended (Ctrl-D), for a new
// standard input (useInput).
void restart();

}  // namespace keys

}  // namespace console
