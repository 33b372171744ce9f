/*
 * Collects bytes in growable buffers that remember when memory ran out. Additions get their room
 * from reserve, which sets failed when it cannot give it; after that appends change nothing, so a
 * caller can chain many and look at failed once at the end. The escaping functions use the same
 * appends to turn arbitrary bytes into valid UTF-8 for markup. Sizes count bytes, and no closing
 * zero is kept. clear keeps both the storage and the failed mark; release gives up both.
 */
#include "buffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utf8.h"

namespace listview {
namespace {

// Makes room for `more` bytes behind size by doubling, from 256 at least: with 250 of 256 bytes
// used, asking for 300 passes 512 (262 free) and takes 1024. On failure the old bytes and size
// stay as they were.
bool reserve(Buffer& text, std::size_t more) {
  if (text.failed) {
    return false;
  }
  if (text.capacity - text.size >= more) {
    return true;
  }
  std::size_t capacity = text.capacity < 256 ? 256 : text.capacity;
  while (capacity - text.size < more) {
    // Doubling past half the range would wrap around, and the loop might then never end.
    if (capacity > static_cast<std::size_t>(-1) / 2) {
      text.failed = true;
      return false;
    }
    capacity *= 2;
  }
  // malloc rather than realloc: memory runs out here as it does for the
  // program, whatever allocator stands in.
  auto* grown = static_cast<char*>(std::malloc(capacity));
  if (grown == nullptr) {
    text.failed = true;
    return false;
  }
  if (text.size > 0) {
    std::memcpy(grown, text.data, text.size);
  }
  std::free(text.data);
  text.data = grown;
  text.capacity = capacity;
  return true;
}

// The length of the valid UTF-8 character at `bytes`, 0 when none starts
// there; `cut` tells whether the bytes end inside one that may be valid.
std::size_t characterLength(const unsigned char* bytes, std::size_t count, bool& cut) {
  const console::utf8::Character character =
      console::utf8::decode({reinterpret_cast<const char*>(bytes), count});
  cut = character.cut;
  return character.length;
}

}  // namespace

// `bytes` must not point into text's own storage, which reserve may free before the copy.
void append(Buffer& text, const char* bytes, std::size_t count) {
  if (count == 0 || !reserve(text, count)) {
    return;
  }
  std::memcpy(text.data + text.size, bytes, count);
  text.size += count;
}

void append(Buffer& text, const char* zeroEnded) {
  append(text, zeroEnded, std::strlen(zeroEnded));
}

void append(Buffer& text, const Buffer& more) {
  append(text, more.data, more.size);
  // Text taken from a failed buffer may be incomplete, so the failure is passed on.
  text.failed = text.failed || more.failed;
}

void appendNumber(Buffer& text, long long number) {
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%lld", number);
  append(text, digits, static_cast<std::size_t>(length));
}

void appendEscaped(Buffer& text, const char* bytes, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < count) {
    const unsigned char byte = data[i];
    switch (byte) {
      case '&':
        append(text, "&amp;");
        ++i;
        continue;
      case '<':
        append(text, "&lt;");
        ++i;
        continue;
      case '>':
        append(text, "&gt;");
        ++i;
        continue;
      case '"':
        append(text, "&quot;");
        ++i;
        continue;
      case '\'':
        append(text, "&#39;");
        ++i;
        continue;
      case '\n':
      case '\t':
        append(text, bytes + i, 1);
        ++i;
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      // U+2400 + byte, or U+2421 for DEL: E2 90 80+.
      const char picture[] = {'\xE2', '\x90', static_cast<char>(byte == 0x7F ? 0xA1 : 0x80 + byte)};
      append(text, picture, sizeof picture);
      ++i;
      continue;
    }
    bool cut = false;
    const std::size_t length = characterLength(data + i, count - i, cut);
    if (length == 0) {
      // Only one byte is passed over, so that a valid character right behind a broken one
      // survives: E2 82 41 gives two U+FFFD and then A.
      append(text, "\xEF\xBF\xBD");
      ++i;
      continue;
    }
    append(text, bytes + i, length);
    i += length;
  }
}

void appendEscaped(Buffer& text, const char* zeroEnded) {
  appendEscaped(text, zeroEnded, std::strlen(zeroEnded));
}

// Returns how many bytes to keep so that no character is split at the end: for 61 E2 82 it returns
// 1. Bytes that are invalid rather than cut short still count.
std::size_t wholeCharacters(const char* bytes, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  // Only the last three bytes can start a character that is cut short.
  const std::size_t from = count > 3 ? count - 3 : 0;
  for (std::size_t i = from; i < count; ++i) {
    bool cut = false;
    if (data[i] >= 0xC2 && characterLength(data + i, count - i, cut) == 0 && cut) {
      return i;
    }
  }
  return count;
}

std::size_t displayWidth(const char* bytes, std::size_t count) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!console::utf8::isContinuation(static_cast<unsigned char>(bytes[i]))) {
      ++width;
    }
  }
  return width;
}

void replace(Buffer& text, std::size_t start, std::size_t end, const Buffer& with) {
  if (with.failed) {
    text.failed = true;
  }
  if (text.failed || start > end || end > text.size) {
    return;
  }
  const std::size_t removed = end - start;
  if (with.size > removed && !reserve(text, with.size - removed)) {
    return;
  }
  // The tail moves first, since the new bytes may be written over its old place; the ranges can
  // overlap, hence memmove. Replacing bytes 2 to 4 of 10 with 5 bytes moves 6 bytes from 4 to 7
  // and leaves size 13.
  std::memmove(text.data + start + with.size, text.data + end, text.size - end);
  if (with.size > 0) {
    std::memcpy(text.data + start, with.data, with.size);
  }
  text.size = text.size - removed + with.size;
}

void clear(Buffer& text) { text.size = 0; }

void release(Buffer& text) {
  std::free(text.data);
  text = Buffer{};
}

}  // namespace listview
