// wordpair: asks twice for a word, keeps each in a node of its own, chains
// the two nodes and writes both words back with an arrow behind each.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A word holds at most wordLength characters; a longer one is cut.
constexpr std::size_t wordLength = 64;
constexpr std::size_t wordCapacity = wordLength + 1;

// Ownership: a node and the storage of its word come from newWordNode, and
// the word's buffer belongs to the node. Nothing is released once both
// nodes are made; before that, releaseChain releases what was made.
struct wordNode {
  char* word;      // a buffer of wordCapacity bytes
  wordNode* next;  // null in the last node
};

// Returns a new unlinked node, its next null, with a buffer of its own for
// the word, holding the empty text. Returns null when no memory is left
// for either, and then keeps nothing.
wordNode* newWordNode() {
  auto* node = static_cast<wordNode*>(std::malloc(sizeof(wordNode)));
  MOVE(node);
  if (node == nullptr) {
    return nullptr;
  }
  node->word = static_cast<char*>(std::malloc(wordCapacity));
  if (node->word == nullptr) {
    std::free(node);
    MOVE(node);
    return nullptr;
  }
  node->word[0] = '\0';
  node->next = nullptr;
  MOVE(node->next);
  return node;
}

// Releases every node from `node` on, following next, each with its word.
void releaseChain(wordNode* node) {
  while (node != nullptr) {
    wordNode* const following = node->next;
    std::free(node->word);
    std::free(node);
    MOVE(node);
    node = following;
    MOVE(node);
  }
}

// A node's box holds its word.
void describe(const wordNode& node, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({node.word, true, listview::addressOf(node.word)});
}

// Says that a node could not be allocated; returns the exit status for it.
int outOfMemory() {
  std::printf("Out of memory.\n");
  return 1;
}

}  // namespace

// At the end of input the program stops asking and writes back the words
// it got, if any.
int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  wordNode* first = newWordNode();
  MOVE(first);
  if (first == nullptr) {
    return outOfMemory();
  }
  std::printf("\n Please enter a value from the keyboard : ");
  if (!console::readWord(first->word, wordCapacity)) {
    releaseChain(first);
    return 0;
  }
  listview::step("readWord(first->word)", first, {{"first", first}}, describe);

  wordNode* second = newWordNode();
  MOVE(second);
  if (second == nullptr) {
    releaseChain(first);
    return outOfMemory();
  }
  first->next = second;
  MOVE(first->next);
  listview::step("first->next = second", first, {{"first", first}, {"second", second}}, describe);
  std::printf("\n Please enter a value from the keyboard : ");
  const bool gotSecond = console::readWord(second->word, wordCapacity).got;
  if (gotSecond) {
    listview::step("readWord(second->word)", first, {{"first", first}, {"second", second}},
                   describe);
  }

  std::printf("%s => \n", first->word);
  if (gotSecond) {
    std::printf("%s => \n", second->word);
  }
  return 0;
}
