// UTF-8 as the suite reads it: the one decoder behind the key waits (a
// character is one key), the drawing on the terminal and the recorded page
// (a character is shown, anything else is escaped).
//
// Only the shortest form of a code point is a character: overlong forms,
// surrogates (U+D800 to U+DFFF) and values past U+10FFFF are not.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::utf8 {

// How many bytes a character that starts with `lead` takes, 1 to 4; 0 when
// no character starts with it (a continuation byte, 0xC0, 0xC1, 0xF5-0xFF).
[[nodiscard]] std::size_t sequenceLength(unsigned char lead);

struct ByteRange {
  unsigned char low;
  unsigned char high;
};

// The bytes that may follow `lead` as the second byte of a character: a
// range narrower than 0x80-0xBF after E0, ED, F0 and F4, which is what keeps
// out overlong forms, surrogates and values past U+10FFFF. Every later byte
// is a continuation byte, 0x80-0xBF.
[[nodiscard]] ByteRange secondByteRange(unsigned char lead);

// Whether `byte` is a continuation byte (10xxxxxx).
[[nodiscard]] constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// What starts at the front of some bytes.
struct Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // its bytes; 0 when no character starts there
  bool cut = false;        // with length 0: the bytes end inside a character
                           // that is valid as far as it goes
};

// Decodes the character at the front of `bytes` (which must not be empty).
[[nodiscard]] Character decode(std::string_view bytes);

}  // namespace console::utf8
