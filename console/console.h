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
//   "Please enter a number." to standard output and reads on from the next
//   line. Nothing read before is lost.
// - A word or line longer than its destination is stored cut to the
//   destination's capacity; the rest of that word or line is dropped.
// - NUL bytes are ignored wherever they stand.
// - At the end of input every read returns false and stores nothing.
//
// Output is written with the C runtime's printf, puts and putchar. It is
// flushed before a read of standard input that would block and before every
// key wait, and not otherwise, so a person sees each prompt before the
// program waits while piped input runs at full speed.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Reads an integer: a whole token made of an optional sign and decimal
// digits, within the range of a 32-bit signed integer. Returns true and sets
// `value`, or returns false at the end of input and leaves `value` alone.
[[nodiscard]] bool readInt(int& value);

// Reads a single-precision number: a whole token made of an optional sign,
// decimal digits with an optional fraction, and an optional exponent, whose
// value is finite in single precision. Returns as readInt does.
[[nodiscard]] bool readFloat(float& value);

// Reads a word (the next token) into `buffer`, which holds `capacity` bytes,
// terminator included; `capacity` must be at least 1. A longer word is cut to
// `capacity` - 1 characters and its rest dropped. Returns false at the end of
// input, leaving `buffer` alone.
[[nodiscard]] bool readWord(char* buffer, std::size_t capacity);

// Reads the rest of the current line into `buffer` and consumes its newline.
// Blanks stay part of the text; an empty line gives an empty text; a longer
// line is cut as readWord cuts a word. A last line without a newline counts
// as a line. Returns false only when the input has ended before the line.
[[nodiscard]] bool readLine(char* buffer, std::size_t capacity);

// Drops what is pending: the rest of the current line, newline included.
// When standard input is a terminal, whatever has been typed ahead is
// dropped as well; from a pipe or a file never more than the rest of that
// line.
void dropPending();

// The value getch and getche return when no key can be read: the process
// has no controlling terminal, or the terminal has gone away.
inline constexpr int noKey = -1;

// Waits for one key on the process's controlling terminal (never standard
// input) and returns its character code, 0 to 255. Standard output is
// flushed first when there is a terminal to wait on. For the wait the terminal leaves canonical mode and stops
// echoing; signals stay enabled. Its settings are restored on every way out:
// on return; on Ctrl-C, SIGTERM, SIGHUP or SIGQUIT, after which the process
// ends by that signal; and on Ctrl-Z, after which, once continued, the wait
// starts over in the same mode. Returns noKey at once without a terminal.
[[nodiscard]] int getch();

// As getch, and the key is echoed on the terminal (not on standard output).
[[nodiscard]] int getche();

// Copies `text` into `destination`, which holds `capacity` bytes (at least
// 1), cutting it to `capacity` - 1 characters; the copy is always ended by a
// zero byte.
void copyText(char* destination, std::size_t capacity, const char* text);

// Reads standard input from `fd` from now on, forgetting whatever was
// buffered. For tests that drive a program's reads in-process.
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

// Whether colour may be used: NO_COLOR is unset or empty and TERM is not
// "dumb".
[[nodiscard]] bool colourWanted();

// Writes all of `bytes` on the terminal opened by openTerminalOutput. False,
// from then on, once the terminal cannot be written (it has gone away).
bool writeTerminal(std::string_view bytes);

}  // namespace console
