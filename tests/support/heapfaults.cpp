// Test fixture for the memory check: reads one word and commits the heap
// fault it names ("overrun", "unset", "leak"), or none ("clean"), then
// writes "done\n" and ends with status 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

namespace {

volatile std::size_t past = 8;  // hides the overrun from the compiler

}  // namespace

int main() {
  char fault[16] = "clean";
  (void)console::readWord(fault, sizeof fault);
  auto* block = static_cast<unsigned char*>(std::malloc(8));
  if (block == nullptr) {
    return 1;
  }
  if (std::strcmp(fault, "overrun") == 0) {
    volatile unsigned char* beyond = block;  // the write must not be optimised away
    beyond[past] = 1;
  } else if (std::strcmp(fault, "unset") == 0) {
    const volatile unsigned char* unset = block;  // hides the unset read from the compiler
    if (unset[past - 5] == 7) {
      std::printf("seven\n");
    }
  }
  std::printf("done\n");
  if (std::strcmp(fault, "leak") != 0) {
    std::free(block);
  }
  return 0;  // NOLINT(clang-analyzer-unix.Malloc): the leak is the point of "leak"
}
