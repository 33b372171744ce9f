// What the console library asks of a platform: the platform's own calls and
// nothing more. Everything the platforms share (which key is whole, the
// keys kept for later waits, each key's note for a recording and its echo,
// the flush before a wait, the wish for colour, when the terminal is opened
// and what happens once it is gone) is decided once, in the library's front
// files. A backend is the set of files whose names end in _<platform>.cpp:
//   streams_<platform>.cpp   the standard streams
//   terminal_<platform>.cpp  the terminal: opening and writing it, its size,
//                            and the bytes typed on it during a key wait
// The build picks the set by platform. Not for the programs: they use
// console.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "console.h"

namespace console::backend {

// --- The standard streams ---------------------------------------------------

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

// Makes a write that would take a file past the system's limit on the size
// of a file (ulimit -f) fail (EFBIG), as a write to a full disk fails,
// where the system would otherwise end the process (POSIX: SIGXFSZ is
// ignored). Nothing where the platform has no such limit.
void failWritesPastTheSizeLimit();

// --- The terminal -----------------------------------------------------------

// What openTerminal returns when the process has no terminal at all.
inline constexpr int noTerminal = -1;

// Opens the process's terminal (the controlling terminal, the console) for
// the key waits and for writing. Returns 0; noTerminal when there is none;
// or the error number (errno) of a terminal that exists but cannot be
// opened. The front calls it once.
int openTerminal();

// Closes the terminal once it has gone away.
void closeTerminal();

// Discards everything typed on the open terminal and not yet read: the
// bytes a key wait would take next. A background job leaves them alone:
// they are the foreground's.
void discardTypedKeys();

// Writes all of `bytes` on the terminal; false when it cannot be written.
bool writeTerminal(std::string_view bytes);

// Reads the terminal's size into `size`; false when it cannot be read.
bool readTerminalSize(TerminalSize& size);

// Whether the terminal shows UTF-8.
bool terminalIsUtf8();

// Whether the terminal shows colour (as escape sequences), or who can say.
enum class Colour {
  none,    // it never does
  shown,   // it does
  byTerm,  // as the kind of terminal TERM names has it (the terminals of POSIX systems)
};
Colour terminalColour();

// How a key press reaches the program as bytes.
enum class KeyForm {
  // As a terminal sends it: an arrow or function key as an escape sequence,
  // a non-ASCII character in UTF-8.
  terminalBytes,
  // As the Windows console gives it through _getch: an arrow or function
  // key as two codes, 0 or 224 and then its own; any other key as one code
  // in the console's code page.
  consoleCodes,
};

// The form of this platform's keys.
extern const KeyForm keyForm;

// Installs, once, the handler of every signal that ends or stops the
// process and is at its default action (see finishWritesBeforeSignals); a
// key wait installs it too, to put the terminal's settings back.
void handleSignals();

// A key wait, in order: startKeyWait; the lines typed ahead taken for
// standard input (linesTypedAhead and readTerminal); enterKeyMode; the key
// read (readTerminal); endKeyWait. A false from startKeyWait or
// enterKeyMode ends the wait there, with no key. When more was typed with
// the key, the front leaves the mode on until those keys are taken: the
// program runs on between enterKeyMode and endKeyWait, and the next waits
// only read.

// Prepares a wait on the open terminal and notes its settings. False when
// no wait can be made now: the terminal has gone away, or the process is a
// background job that the system will not stop.
bool startKeyWait();

// How many bytes of complete lines, typed ahead on the terminal, are ready
// to be read now when standard input (`inputFd`) reads this same terminal;
// 0 otherwise.
std::size_t linesTypedAhead(int inputFd);

// Puts the terminal in the wait's mode: keys arrive without Enter and are
// not echoed; signals stay on. Until endKeyWait, whatever the program does
// meanwhile, the settings noted are put back on every way out, a signal
// that ends or stops the process included (and the mode set again after a
// stop). False when the mode cannot be set.
bool enterKeyMode();

// Waits up to `timeout` milliseconds (-1: as long as it takes; 0: only for
// what is there already) for bytes typed on the terminal, and reads up to
// `count` of them into `into`. Returns how many; 0 when none came in time;
// -1 when the terminal has gone away.
long readTerminal(unsigned char* into, std::size_t count, int timeout);

// Puts back the settings startKeyWait noted.
void endKeyWait();

}  // namespace console::backend
