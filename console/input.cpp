// Standard input, read through one buffer with scanf's token rules.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "console.h"
#include "front.h"
#include "observe.h"

namespace console {
namespace {

constexpr int kEnd = -1;
// Twice the most a terminal holds typed ahead, so that the lines typed ahead
// on a terminal that is standard input always fit beside what is left of
// the line being read.
constexpr std::size_t kBufferSize = 8192;
constexpr const char* kNumberExpected = "Please enter a number.\n";
// A number token longer than this is refused as out of range.
constexpr std::size_t kMaxNumberLength = 64;

struct Input {
  int fd = STDIN_FILENO;
  unsigned char data[kBufferSize] = {};
  std::size_t start = 0;
  std::size_t end = 0;
  bool ended = false;
  int pendingError = 0;  // reported by the next read instead of reading
  bool failed = false;   // a read error has ended the input
};

Input input;

// Ends the input on a read error, and says so on a line of its own.
bool fail(int error) {
  input.ended = true;
  input.failed = true;
  std::printf("\nInput error: %s\n", std::strerror(error));
  return false;
}

// Refills the buffer. Standard output is flushed first when nothing is ready
// to read, so that the person at the other end sees the prompt before the
// program waits; with input already pending the flush is left to stdio. An
// input that is non-blocking and has nothing yet is waited for.
bool fill() {
  if (input.ended) {
    return false;
  }
  if (input.pendingError != 0) {
    return fail(input.pendingError);
  }
  keys::beforeInputRead(input.fd);
  if (backend::readCouldWait(input.fd)) {
    noteWait();
    streams::flushOutput();
  }
  for (;;) {
    const ssize_t count = read(input.fd, input.data, sizeof input.data);
    if (count > 0) {
      input.start = 0;
      input.end = static_cast<std::size_t>(count);
      return true;
    }
    if (count == 0) {
      input.ended = true;
      return false;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      noteWait();
      streams::flushOutput();
      backend::waitForInput(input.fd);  // then read: the data, the end, or the error
      continue;
    }
    return fail(errno);
  }
}

// The next byte without consuming it, or kEnd. NUL bytes are skipped here,
// so no reader ever sees one.
int peek() {
  noteReading();
  for (;;) {
    if (input.start == input.end && !fill()) {
      return kEnd;
    }
    if (input.data[input.start] != 0) {
      return input.data[input.start];
    }
    ++input.start;
  }
}

void advance() { noteTaken(Taken::typed, input.data[input.start++]); }

int next() {
  const int c = peek();
  if (c != kEnd) {
    advance();
  }
  return c;
}

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space; false when the input ends first.
bool skipSpace() {
  for (int c = peek(); c != kEnd; c = peek()) {
    if (!isSpace(c)) {
      return true;
    }
    advance();
  }
  return false;
}

void dropRestOfLine() {
  for (int c = next(); c != kEnd && c != '\n'; c = next()) {
  }
}

// Reads the token at the current position into `buffer` (capacity at least
// 1), cut to fit; the rest of an over-long token is consumed and dropped.
// Returns the token's full length.
std::size_t takeToken(char* buffer, std::size_t capacity) {
  std::size_t length = 0;
  for (int c = peek(); c != kEnd && !isSpace(c); c = peek()) {
    if (length + 1 < capacity) {
      buffer[length] = static_cast<char>(c);
    }
    ++length;
    advance();
  }
  buffer[length < capacity ? length : capacity - 1] = '\0';
  return length;
}

// An optional sign followed by one or more decimal digits, and nothing else.
bool parseInt(const char* token, int& value) {
  const char* digits = (*token == '+' || *token == '-') ? token + 1 : token;
  if (*digits == '\0') {
    return false;
  }
  for (const char* p = digits; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      return false;
    }
  }
  errno = 0;
  const long long parsed = std::strtoll(token, nullptr, 10);
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits [. [digits]] or [sign] . digits, then [e|E [sign] digits].
bool parseFloat(const char* token, float& value) {
  const char* p = token;
  if (*p == '+' || *p == '-') {
    ++p;
  }
  bool mantissa = false;
  while (isDigit(*p)) {
    ++p;
    mantissa = true;
  }
  if (*p == '.') {
    ++p;
    while (isDigit(*p)) {
      ++p;
      mantissa = true;
    }
  }
  if (!mantissa) {
    return false;
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') {
      ++p;
    }
    if (!isDigit(*p)) {
      return false;
    }
    while (isDigit(*p)) {
      ++p;
    }
  }
  if (*p != '\0') {
    return false;
  }
  const float parsed = std::strtof(token, nullptr);
  if (!std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

// What a prompt wrote on the line where the answer is typed: its text after
// its last newline.
const char* lastLine(const char* prompt) {
  const char* newline = std::strrchr(prompt, '\n');
  return newline == nullptr ? prompt : newline + 1;
}

// The loop shared by the numeric reads: take a token, parse it, and on a
// faulty token drop its line, say so, ask again with the prompt's last line
// (none without a prompt), and try the next line.
template <typename Number, typename Parse>
bool readNumber(Number& value, Parse parse, const char* prompt) {
  char token[kMaxNumberLength + 1];
  for (;;) {
    if (!skipSpace()) {
      return false;
    }
    const std::size_t length = takeToken(token, sizeof token);
    Number parsed{};
    if (length <= kMaxNumberLength && parse(token, parsed)) {
      value = parsed;
      return true;
    }
    dropRestOfLine();
    std::fputs(kNumberExpected, stdout);
    if (prompt != nullptr) {
      std::fputs(lastLine(prompt), stdout);
    }
  }
}

}  // namespace

bool readInt(int& value) { return readNumber(value, parseInt, nullptr); }

bool readFloat(float& value) { return readNumber(value, parseFloat, nullptr); }

bool readInt(int& value, const char* prompt) { return readNumber(value, parseInt, prompt); }

bool askInt(const char* prompt, int& value) {
  std::fputs(prompt, stdout);
  return readNumber(value, parseInt, prompt);
}

bool askFloat(const char* prompt, float& value) {
  std::fputs(prompt, stdout);
  return readNumber(value, parseFloat, prompt);
}

TextRead readWord(char* buffer, std::size_t capacity) {
  if (!skipSpace()) {
    return {};
  }
  return {.got = true, .cut = takeToken(buffer, capacity) >= capacity};
}

TextRead readLine(char* buffer, std::size_t capacity) {
  if (peek() == kEnd) {
    return {};
  }
  std::size_t length = 0;
  bool cut = false;
  bool carriageReturn = false;  // a CR held back until we know what follows
  auto store = [&](char c) {
    if (length + 1 < capacity) {
      buffer[length++] = c;
    } else {
      cut = true;
    }
  };
  for (int c = next(); c != kEnd && c != '\n'; c = next()) {
    if (carriageReturn) {
      store('\r');
    }
    carriageReturn = c == '\r';
    if (!carriageReturn) {
      store(static_cast<char>(c));
    }
  }
  buffer[length] = '\0';
  return {.got = true, .cut = cut};
}

void dropPending() {
  keys::dropKept();
  terminal::discardTyped();
  if (backend::discardTypedAhead(input.fd)) {
    // What the buffer holds was typed, and goes unread: the observer sees it
    // go, so that a typed line it follows ends where the person ended it.
    while (input.start < input.end) {
      if (input.data[input.start] != 0) {
        advance();
      } else {
        ++input.start;
      }
    }
    return;
  }
  dropRestOfLine();
}

void copyText(char* destination, std::size_t capacity, const char* text) {
  const std::size_t length = std::strlen(text);
  const std::size_t kept = length < capacity ? length : capacity - 1;
  std::memcpy(destination, text, kept);
  destination[kept] = '\0';
}

void useInput(int fd) {
  keys::restart();
  input.fd = fd;
  input.start = 0;
  input.end = 0;
  input.ended = false;
  input.pendingError = 0;
  input.failed = false;
}

namespace streams {

int inputFd() { return input.fd; }

unsigned char* inputSpace(std::size_t& room) {
  if (input.ended || input.pendingError != 0) {
    room = 0;
    return input.data;
  }
  std::memmove(input.data, input.data + input.start, input.end - input.start);
  input.end -= input.start;
  input.start = 0;
  room = sizeof input.data - input.end;
  return input.data + input.end;
}

void inputAdded(std::size_t count) { input.end += count; }

void failInput(int error) { input.pendingError = error; }

bool inputFailed() { return input.failed; }

void endInput() {
  input.start = input.end;
  input.ended = true;
}

}  // namespace streams

}  // namespace console
