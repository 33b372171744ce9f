// letterslots: chains three nodes holding the letters x, y and z, each node
// keeping its letter in the slot of its own position in the chain, and
// writes each letter with an arrow behind it. Reads no input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// Ownership: every node comes from malloc and none is released; when one
// cannot be made, releaseChain releases those made before it.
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
    MOVE(node);
    node = following;
    MOVE(node);
  }
}

// A node's box holds its three slots; only the slot of the node's own
// position was ever set, and the others are shown as unset, never read.
void describe(const slotNode& node, std::size_t position, std::vector<listview::Field>& fields) {
  for (std::size_t slot = 0; slot < 3; ++slot) {
    fields.push_back(slot == position ? listview::Field{std::string(1, node.slots[slot])}
                                      : listview::Field{"", false});
  }
}

// Says that a node could not be allocated; returns the exit status for it.
int outOfMemory() {
  std::printf("Out of memory.\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  slotNode* first = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  MOVE(first);
  if (first == nullptr) {
    return outOfMemory();
  }
  first->next = nullptr;
  MOVE(first->next);
  first->slots[0] = 'x';
  listview::step("first->slots[0] = 'x'", first, {{"first", first}}, describe);

  slotNode* second = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  MOVE(second);
  if (second == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  first->next = second;
  MOVE(first->next);
  second->next = nullptr;
  MOVE(second->next);
  second->slots[1] = 'y';
  listview::step("first->next = second", first, {{"first", first}, {"second", second}}, describe);

  slotNode* third = static_cast<slotNode*>(std::malloc(sizeof(slotNode)));
  MOVE(third);
  if (third == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  second->next = third;
  MOVE(second->next);
  third->next = nullptr;
  MOVE(third->next);
  third->slots[2] = 'z';
  listview::step("second->next = third", first,
                 {{"first", first}, {"second", second}, {"third", third}}, describe);

  std::printf("%c => ", first->slots[0]);
  std::printf("%c => ", second->slots[1]);
  std::printf("%c => ", third->slots[2]);
  return 0;
}
