// Test fixture for the console library's key waits: reads a word from
// standard input ("getch" or "getche"), waits for a key that way, writes
// "key %d\n" with what it got, and repeats until the input ends.
#include <cstdio>
#include <cstring>

#include "console.h"

int main() {
  char how[8];
  while (console::readWord(how, sizeof how)) {
    std::printf("waiting\n");
    const int key = std::strcmp(how, "getche") == 0 ? console::getche() : console::getch();
    std::printf("key %d\n", key);
  }
  return 0;
}
