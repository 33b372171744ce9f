// letterslots: chains three nodes holding the letters x, y and z, each node
// keeping its letter in the slot of its own position in the chain, and
// writes each letter with an arrow behind it. Reads no input.
#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

// Ownership: every node comes from malloc and is released by releaseChain
// before the program ends.
struct slotNode {
  // Not a text: the k-th node of the chain (from 0) sets and reads slot k
  // only; its other slots are never touched.
  char slots[3];
  slotNode* next;  // null in the last node
};

// Releases every node from `node` on, following next.
void releaseChain(slotNode* node) {
  while (node != nullptr) {
    slotNode* const following = node->next;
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
  slotNode* first = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  if (first == nullptr) {
    return outOfMemory();
  }
  first->next = nullptr;
  first->slots[0] = 'x';

  slotNode* second = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  if (second == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  first->next = second;
  second->next = nullptr;
  second->slots[1] = 'y';

  slotNode* third = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  if (third == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  second->next = third;
  third->next = nullptr;
  third->slots[2] = 'z';

  std::printf("%c => ", first->slots[0]);
  std::printf("%c => ", second->slots[1]);
  std::printf("%c => ", third->slots[2]);
  releaseChain(first);
  return 0;
}
