// The console library's readers on fuzz data. The data is laid out as
//   byte 0       the number of operations that follow (cut to what the data holds)
//   operations   one byte each: the low three bits choose readInt, readFloat,
//                readWord, readLine, dropPending or copyText; the rest, plus
//                one, is the capacity of the destination
//   the rest     standard input, after which the input ends
// Each destination is a heap block of exactly its capacity, so
// AddressSanitizer sees any write past it. What every read promises is
// checked after it: a word is non-empty and holds no white space, a line
// holds no newline, both fit their capacity (and fill it when they say they
// were cut), a failed read leaves its destination alone, and once the input
// has ended every read says so.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console.h"
#include "fuzz_support.h"

namespace {

void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr char kUntouched = 0x5a;

bool untouched(const char* buffer, std::size_t capacity) {
  for (std::size_t i = 0; i < capacity; ++i) {
    if (buffer[i] != kUntouched) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzzing::prepareConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return -1;
  }
  const std::size_t count = data[0] < size - 1 ? data[0] : size - 1;
  const std::uint8_t* operations = data + 1;
  const std::uint8_t* input = data + 1 + count;
  const std::size_t inputSize = size - 1 - count;
  fuzzing::feedInput(input, inputSize);

  bool ended = false;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned kind = operations[i] & 7U;
    const std::size_t capacity = (operations[i] >> 3U) + 1U;
    const std::unique_ptr<char[]> buffer(new char[capacity]);
    std::memset(buffer.get(), kUntouched, capacity);
    bool read = true;
    switch (kind) {
      case 0: {
        int value = 12345;
        read = console::readInt(value);
        check(read || value == 12345, "a failed readInt left its value alone");
        break;
      }
      case 1: {
        float value = 0.5F;
        read = console::readFloat(value);
        check(read ? std::isfinite(value) : value == 0.5F, "readFloat gives a finite value");
        break;
      }
      case 2: {
        const console::TextRead word = console::readWord(buffer.get(), capacity);
        read = word.got;
        if (read) {
          const std::size_t length = std::strlen(buffer.get());
          check(length < capacity, "a word fits its capacity");
          check(!word.cut || length == capacity - 1, "a word that was cut fills its capacity");
          check(capacity == 1 || length > 0, "a word is not empty");
          for (std::size_t j = 0; j < length; ++j) {
            check(!isSpace(buffer[j]), "a word holds no white space");
          }
        } else {
          check(untouched(buffer.get(), capacity), "a failed readWord left its buffer alone");
        }
        break;
      }
      case 3: {
        const console::TextRead line = console::readLine(buffer.get(), capacity);
        read = line.got;
        if (read) {
          const std::size_t length = std::strlen(buffer.get());
          check(length < capacity, "a line fits its capacity");
          check(!line.cut || length == capacity - 1, "a line that was cut fills its capacity");
          check(std::memchr(buffer.get(), '\n', length) == nullptr, "a line holds no newline");
        } else {
          check(untouched(buffer.get(), capacity), "a failed readLine left its buffer alone");
        }
        break;
      }
      case 4:
        console::dropPending();
        continue;
      default: {
        // copyText from the raw input, which may hold no zero at all: give
        // it a terminated copy of a piece of it.
        const std::size_t pieceSize = inputSize < 64 ? inputSize : 64;
        std::unique_ptr<char[]> piece(new char[pieceSize + 1]);
        std::memcpy(piece.get(), input, pieceSize);
        piece[pieceSize] = '\0';
        console::copyText(buffer.get(), capacity, piece.get());
        check(std::strlen(buffer.get()) < capacity, "a copy fits its capacity");
        check(std::strncmp(buffer.get(), piece.get(), capacity - 1) == 0, "a copy is a prefix");
        continue;
      }
    }
    check(!(ended && read), "a read after the end of input says the input has ended");
    ended = ended || !read;
  }
  return 0;
}
