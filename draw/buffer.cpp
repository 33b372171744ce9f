#include "buffer.h"

#include <cstdlib>
#include <cstring>

#include "text.h"
#include "utf8.h"

namespace listview {

bool makeRoom(Buffer& text, std::size_t more) {
  if (text.failed) {
    return false;
  }
  if (text.capacity - text.size >= more) {
    return true;
  }
  std::size_t capacity = text.capacity < 256 ? 256 : text.capacity;
  while (capacity - text.size < more) {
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

namespace {

// A byte that HTML text and attributes take as it is, wherever it stands:
// printable ASCII but for the markup characters.
bool plain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '"' &&
         byte != '\'';
}

}  // namespace

void append(Buffer& text, const Buffer& more) {
  append(text, more.data, more.size);
  text.failed = text.failed || more.failed;
}

void appendEscaped(Buffer& text, const char* bytes, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    // A run of plain bytes goes in one piece.
    std::size_t run = i;
    while (run < count && plain(static_cast<unsigned char>(bytes[run]))) {
      ++run;
    }
    append(text, bytes + i, run - i);
    i = run;
    if (i == count) {
      break;
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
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
    const Character character = readCharacter({bytes + i, count - i}, true);
    if (character.shown) {
      append(text, bytes + i, character.length);
    } else if (character.control) {
      // U+2400 + byte, or U+2421 for DEL: E2 90 80+.
      const char picture[] = {'\xE2', '\x90', static_cast<char>(byte == 0x7F ? 0xA1 : 0x80 + byte)};
      append(text, picture, sizeof picture);
    } else {
      // As a view writes it (text.h); built on the stack, so that nothing
      // here can throw.
      for (std::size_t at = i; at < i + character.length; ++at) {
        append(text, escapeByte(static_cast<unsigned char>(bytes[at])).text);
      }
    }
    i += character.length;
  }
}

void appendEscaped(Buffer& text, const char* zeroEnded) {
  appendEscaped(text, zeroEnded, std::strlen(zeroEnded));
}

std::size_t wholeCharacters(const char* bytes, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  // Only the last three bytes can start a character that is cut short.
  const std::size_t from = count > 3 ? count - 3 : 0;
  for (std::size_t i = from; i < count; ++i) {
    if (data[i] >= 0xC2 && console::utf8::decode({bytes + i, count - i}).cut) {
      return i;
    }
  }
  return count;
}

void replace(Buffer& text, std::size_t start, std::size_t end, const Buffer& with) {
  if (with.failed) {
    text.failed = true;
  }
  if (text.failed || start > end || end > text.size) {
    return;
  }
  const std::size_t removed = end - start;
  if (with.size > removed && !makeRoom(text, with.size - removed)) {
    return;
  }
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
