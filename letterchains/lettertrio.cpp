// lettertrio: chains three nodes holding the letters x, y and z and writes
// each letter with an arrow behind it. Reads no input.
#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

// Ownership: every node comes from malloc and is released by releaseChain
// before the program ends.
struct letterNode {
  char letter;
  letterNode* next;  // null in the last node
};

// Releases every node from `node` on, following next.
void releaseChain(letterNode* node) {
  while (node != nullptr) {
    letterNode* const following = node->next;
    std::free(node);
    node = following;
  }
}

// Says that a node could not be allocated; returns the exit status for it.
int outOfMemory() {
  std::printf("Out of memory.\n");
  return 1;
}

}  // namespace

int main() {
  console::start();
  letterNode* first = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  if (first == nullptr) {
    return outOfMemory();
  }
  first->next = nullptr;
  first->letter = 'x';

  letterNode* second = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  if (second == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  first->next = second;
  second->next = nullptr;
  second->letter = 'y';

  letterNode* third = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  if (third == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  second->next = third;
  third->next = nullptr;
  third->letter = 'z';

  std::printf("%c => ", first->letter);
  std::printf("%c => ", second->letter);
  std::printf("%c => ", third->letter);
  releaseChain(first);
  return 0;
}
