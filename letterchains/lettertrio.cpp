// lettertrio: chains three nodes holding the letters x, y and z and writes
// each letter with an arrow behind it. Reads no input.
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
struct letterNode {
  char letter;
  letterNode* next;  // null in the last node
};

// Releases every node from `node` on, following next.
void releaseChain(letterNode* node) {
  while (node != nullptr) {
    letterNode* const following = node->next;
    std::free(node);
    MOVE(node);
    node = following;
    MOVE(node);
  }
}

// A node's box holds its letter.
void describe(const letterNode& node, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::string(1, node.letter)});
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
  letterNode* first = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  MOVE(first);
  if (first == nullptr) {
    return outOfMemory();
  }
  first->next = nullptr;
  MOVE(first->next);
  first->letter = 'x';
  listview::step("first->letter = 'x'", first, {{"first", first}}, describe);

  letterNode* second = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  MOVE(second);
  if (second == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  first->next = second;
  MOVE(first->next);
  second->next = nullptr;
  MOVE(second->next);
  second->letter = 'y';
  listview::step("first->next = second", first, {{"first", first}, {"second", second}}, describe);

  letterNode* third = static_cast<letterNode*>(std::malloc(sizeof(letterNode)));
  MOVE(third);
  if (third == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  second->next = third;
  MOVE(second->next);
  third->next = nullptr;
  MOVE(third->next);
  third->letter = 'z';
  listview::step("second->next = third", first,
                 {{"first", first}, {"second", second}, {"third", third}}, describe);

  std::printf("%c => ", first->letter);
  std::printf("%c => ", second->letter);
  std::printf("%c => ", third->letter);
  return 0;
}
