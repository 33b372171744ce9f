// The console library: the one way every program of the suite reads its
// input, from standard input and from the terminal.
//
// Standard input follows scanf's token rules for well-formed input. White
// space (blank, tab, newline, carriage return, vertical tab, form feed)
// separates tokens; the white space that ends a token stays pending and is
// skipped by the next token read, so tokens typed ahead on one line are taken
// by the following reads without waiting. A line read drops a carriage return
// before its newline, so input with Windows line endings reads as usual.
//
// Faulty input is handled the same way in every program:
// - A numeric read that meets a token that is not a number, or is out of
//   range, drops that token with the rest of its line, writes the line
//   "Please enter a number." to standard output, writes again the prompt
//   the number was asked with (see askInt), and reads on from the next
//   line. Nothing read before is lost.
// - A word or line longer than its destination is stored cut to the
//   destination's capacity; the rest of that word or line is dropped.
// - NUL bytes are ignored wherever they stand.
// - At the end of input every read returns false and stores nothing.
//
// - A read error (anything but the end of input, an interrupted read, or a
//   non-blocking input that has nothing yet, which is waited for) ends the
//   input as its end does. A newline (which ends any prompt) and the line
//   "Input error: <reason>" go to standard output, and the program ends
//   with failureStatus.
//
// Output is written with the C runtime's printf, puts and putchar. It is
// flushed before a read of standard input that would block and before every
// key wait, and not otherwise, so a person sees each prompt before the
// program waits while piped input runs at full speed.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// The exit status of a program whose standard input failed with a read
// error, or whose standard output could not be written (sysexits' EX_IOERR).
inline constexpr int failureStatus = 74;

// Prepares the standard streams; the first statement of every program (a
// later call does nothing).
// - A standard stream (input, output or error) that is not open is opened on
//   the null device, so nothing the program opens later takes its place;
//   standard input closed so reads as a read error, standard output closed
//   as output that could not be written.
// - Standard output that is not a terminal is written in large blocks.
// - A write that would take a file past the system's limit on file size
//   fails, as a write to a full disk does, instead of ending the process.
// - When the program ends (a return from main, or exit), standard output is
//   flushed. If any of it could not be written, the line
//   "Output error: <reason>" goes to standard error, the one thing the suite
//   ever writes there, and the exit status becomes failureStatus; so it does
//   after a read error of standard input. Otherwise the status is the
//   program's own.
void start();

// Reads an integer: a whole token made of an optional sign and decimal
// digits, within the range of a 32-bit signed integer, and at most 64
// characters long: a longer token is not a number whatever its value (65
// characters of zeros and 7 are refused). Returns true and sets `value`, or
// returns false at the end of input and leaves `value` alone.
[[nodiscard]] bool readInt(int& value);

// Reads a single-precision number: a whole token made of an optional sign,
// decimal digits with an optional fraction, and an optional exponent, whose
// value is finite in single precision, at most 64 characters long as for
// readInt. Returns as readInt does.
[[nodiscard]] bool readFloat(float& value);

// Asks for a number: writes `prompt` to standard output (as printf writes a
// format without conversions), then reads as readInt or readFloat does.
// After each token that is not a number, the line "Please enter a number."
// is followed by the prompt again, from its last newline on: the text the
// prompt wrote on the line where the number is typed, so that the person
// sees what is still asked. A prompt that ends with a newline writes
// nothing again.
[[nodiscard]] bool askInt(const char* prompt, int& value);
[[nodiscard]] bool askFloat(const char* prompt, float& value);

// Reads an integer as readInt does, for a number that `prompt` asked for
// together with the values read before it on the same line (as one scanf
// of "%d%s%d" reads three): after a token that is not a number, the prompt
// is written again as askInt writes it.
[[nodiscard]] bool readInt(int& value, const char* prompt);

// What a read of a word or a line gave: whether it read one (false when the
// input ended first), and whether what was typed was longer than the buffer
// holds and so was cut to fit. A text that was cut is not the text typed: a
// program that looks it up must not find what the cut text names.
struct TextRead {
  bool got = false;
  bool cut = false;
  explicit operator bool() const { return got; }
};

// Reads a word (the next token) into `buffer`, which holds `capacity` bytes,
// terminator included; `capacity` must be at least 1. A longer word is cut to
// `capacity` - 1 characters and its rest dropped. At the end of input the
// result is false and `buffer` is left alone.
[[nodiscard]] TextRead readWord(char* buffer, std::size_t capacity);

// Reads the rest of the current line into `buffer` and consumes its newline.
// Blanks stay part of the text; an empty line gives an empty text; a longer
// line is cut as readWord cuts a word. A last line without a newline counts
// as a line. The result is false only when the input has ended before the
// line.
[[nodiscard]] TextRead readLine(char* buffer, std::size_t capacity);

// Drops what is pending: the rest of the current line, newline included;
// the keys kept for later key waits (see getch); and, once a key wait (or a
// drawing) has opened the terminal, whatever has been typed on it and not
// yet read, which a key wait would take next. When standard input is a
// terminal, whatever has been typed ahead for it is dropped as well; from a
// pipe or a file never more than the rest of that line.
void dropPending();

// The value getch and getche return when no key can be read: the process
// has no controlling terminal, the terminal has gone away, or the input has
// ended (Ctrl-D at a key wait, below).
inline constexpr int noKey = -1;

// Waits for one key on the process's controlling terminal (never standard
// input) and returns its character code, 0 to 255. Standard output is
// flushed first when there is a terminal to wait on.
// - One key press is one key: a key that sends several bytes (an arrow or
//   function key's escape sequence, a non-ASCII character in UTF-8) is taken
//   whole, and its first byte is its code; nothing of it is left behind.
// - Keys typed together are keys: whatever else was typed on the terminal
//   while the wait went on, or without Enter before it, is taken by the
//   following waits, key by key, in order, before they wait for more,
//   however long it is: the terminal stays in the wait's mode until they
//   are all taken, so none is lost to its queue or to its line. Such a key
//   never becomes part of what standard input reads, nor is it left on the
//   terminal for the shell: a read of standard input from a terminal first
//   keeps them for the waits (the first 32 KiB of them; the rest is
//   dropped); those still there when the program ends are dropped, and so
//   are they by dropPending.
// - When standard input is the same terminal, the lines typed ahead on it
//   (complete, with their Enter) stay standard input's: the wait takes a key
//   pressed after them.
// - For the wait the terminal stops echoing and takes keys without Enter;
//   signals stay enabled. Its settings are restored on every way out: on
//   return (or, with keys typed together, once they are taken); on a signal that ends the process
//   (Ctrl-C, SIGTERM, SIGHUP and every other whose default action is to end it), which then ends it
//   as it would have; and on Ctrl-Z, after which, once continued, the wait starts over.
// - A wait from a background job leaves the terminal alone and stops the job
//   as any read of the terminal from the background does; once in the
//   foreground, it waits as usual.
// - Ctrl-D ends the input at a key wait as it does on an empty line: the
//   wait returns noKey, so do all later waits, at once, and standard input
//   reads as ended from then on (what it still held is dropped). The keys
//   kept after it are dropped too.
// Returns noKey at once without a terminal, and when the terminal has gone
// away. A terminal that exists but cannot be opened is said in the line
// "Terminal error: <reason>" on standard output, once; the program then
// goes on as without a terminal.
[[nodiscard]] int getch();

// As getch, and the key is echoed on the terminal (not on standard output)
// when it is a printable character (ASCII or a whole UTF-8 character);
// control keys, Escape, arrows and function keys echo nothing.
[[nodiscard]] int getche();

// Copies `text` into `destination`, which holds `capacity` bytes (at least
// 1), cutting it to `capacity` - 1 characters; the copy is always ended by a
// zero byte.
void copyText(char* destination, std::size_t capacity, const char* text);

// Reads standard input from `fd` from now on, forgetting whatever was
// buffered, kept keys included, and that Ctrl-D ended the input. For tests
// and fuzz targets that drive a program's reads in-process.
void useInput(int fd);

// Drawing on the terminal, apart from the dialogue: what is written here
// goes to the process's controlling terminal, never to standard output or
// standard error, so a script sees no difference.

// Opens the controlling terminal for writing (once; later calls only say
// whether it is open). False when the process has none.
[[nodiscard]] bool openTerminalOutput();

struct TerminalSize {
  int columns = 80;
  int rows = 24;
};

// The terminal's size now (it may change between two calls); 80 by 24 when
// it cannot be read.
[[nodiscard]] TerminalSize terminalSize();

// Whether the locale the environment asks for (LC_ALL, LC_CTYPE, LANG)
// writes UTF-8. The program's own locale is left as it is.
[[nodiscard]] bool terminalIsUtf8();

// Whether colour may be used: NO_COLOR is unset or empty, and the terminal
// shows colour. On a POSIX system that is what TERM says: never when it is
// unset, empty or "dumb", or names a monochrome variant ("xterm-mono");
// always for the kinds of terminal known to have it (xterm, screen, tmux,
// rxvt, linux, ... and any name with "color" in it); for any other name
// (vt100) only when COLORTERM is set. A Windows console shows colour when
// it reads escape sequences (TERM "dumb" turns it off there too); the
// browser's pane never does.
[[nodiscard]] bool colourWanted();

// Lets a write to a file finish before a signal ends the process: from now
// on every signal that would end (or stop) the process at once, and is at its
// default action, is taken by the console's handler, which ends (or stops)
// the process as the signal would, once the system call under way is done.
// A write to a regular file is then never cut short by such a signal, only
// by SIGKILL. Does nothing where the platform has no such signals.
void finishWritesBeforeSignals();

// Writes all of `bytes` on the terminal opened by openTerminalOutput, after
// flushing standard output, so that what the program wrote comes first on
// the screen. False, from then on, once the terminal cannot be written (it
// has gone away).
bool writeTerminal(std::string_view bytes);

}  // namespace console
