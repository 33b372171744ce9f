// A growing run of bytes that never throws: when memory runs out it keeps
// what it had and remembers the failure, so a recording can give up cleanly
// while the program goes on.
#pragma once

#include <cstddef>
#include <cstring>

namespace listview {

struct Buffer {
  char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  bool failed = false;  // an append found no memory; the text is incomplete
};

// Makes room for `more` bytes; false (and the buffer failed) when there is
// no memory for them. What append does when the room is not there already.
bool makeRoom(Buffer& text, std::size_t more);

// Appends are written inline: a page is made of many short pieces, most of
// them literals whose length the compiler knows.
inline void append(Buffer& text, const char* bytes, std::size_t count) {
  if (count == 0) {
    return;
  }
  if ((text.failed || text.capacity - text.size < count) && !makeRoom(text, count)) {
    return;
  }
  std::memcpy(text.data + text.size, bytes, count);
  text.size += count;
}

inline void append(Buffer& text, const char* zeroEnded) {
  append(text, zeroEnded, std::strlen(zeroEnded));
}

void append(Buffer& text, const Buffer& more);

// Writes `number` in decimal at `at`, which has room for 20 digits;
// returns where it ends.
inline char* writeDecimal(char* at, unsigned long long number) {
  std::size_t count = 1;
  for (unsigned long long rest = number / 10; rest != 0; rest /= 10) {
    ++count;
  }
  char* const end = at + count;
  char* digit = end;
  do {
    *--digit = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return end;
}

inline void appendNumber(Buffer& text, long long number) {
  char digits[24];
  char* end = digits;
  if (number < 0) {
    *end++ = '-';
  }
  const auto magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                    : static_cast<unsigned long long>(number);
  end = writeDecimal(end, magnitude);
  append(text, digits, static_cast<std::size_t>(end - digits));
}

// Appends `bytes` as HTML (and XML) text, safe inside an element or a
// quoted attribute: the markup characters become references, a control
// character other than newline and tab becomes its visible Unicode picture
// (U+2400 and on), and every other character that a view does not show as
// itself (text.h), and every byte that is not UTF-8, is written as \xNN.
void appendEscaped(Buffer& text, const char* bytes, std::size_t count);
void appendEscaped(Buffer& text, const char* zeroEnded);

// The length of the longest start of `bytes` that ends on a whole UTF-8
// character: what appendEscaped can take without splitting one, when more
// bytes may follow.
std::size_t wholeCharacters(const char* bytes, std::size_t count);

// Puts `with` in place of the bytes [start, end) of `text`.
void replace(Buffer& text, std::size_t start, std::size_t end, const Buffer& with);

void clear(Buffer& text);    // empties it, keeping its memory and its failure
void release(Buffer& text);  // gives its memory back and empties it

}  // namespace listview
