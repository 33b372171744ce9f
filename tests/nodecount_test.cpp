// nodecount: the list operations in-process, and the program's one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "counted_list.h"
#include "dialogue.h"
#include "inprocess.h"
#include "shown_moves.h"

namespace {

using support::captureStdout;

const std::string kNoMemory = "Out of memory: no room for more nodes.\n";

std::vector<int> data(const node* list) {
  std::vector<int> result;
  for (; list != nullptr; list = list->next) {
    result.push_back(list->data);
  }
  return result;
}

// Counts downwards from `first` to `last`, both included.
std::vector<int> downFrom(int first, int last = 0) {
  std::vector<int> result;
  for (int value = first; value >= last; --value) {
    result.push_back(value);
  }
  return result;
}

TEST(NodecountGenerate, PushesTenNodesNineDownToZeroAndWritesNothing) {
  node* list = nullptr;
  EXPECT_EQ(captureStdout([&] { generate(&list); }), "");
  EXPECT_EQ(data(list), downFrom(9));
  EXPECT_EQ(length(list), 10);
  release(&list);
}

TEST(NodecountGenerate, PutsItsNodesAheadOfThoseTheListHeld) {
  node* list = static_cast<node*>(std::malloc(sizeof(node)));
  list->data = 42;
  list->next = nullptr;
  generate(&list);
  std::vector<int> expected = downFrom(9);
  expected.push_back(42);
  EXPECT_EQ(data(list), expected);
  EXPECT_EQ(length(list), 11);
  generate(&list);
  EXPECT_EQ(length(list), 21);
  release(&list);
}

TEST(NodecountLength, CountsEveryNode) {
  EXPECT_EQ(length(nullptr), 0);
  node last{5, nullptr};
  node first{6, &last};
  EXPECT_EQ(length(&last), 1);
  EXPECT_EQ(length(&first), 2);
}

// That release frees every node is checked in release_test.cpp.
TEST(NodecountRelease, LeavesTheLinkNull) {
  node* list = nullptr;
  release(&list);  // the empty list: nothing to do
  EXPECT_EQ(list, nullptr);
  generate(&list);
  release(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(length(list), 0);
}

// Out of memory after `allowed` nodes: a notice, and the nodes made so far
// stay at the front.
class GenerateWithoutMemory : public testing::TestWithParam<int> {};

TEST_P(GenerateWithoutMemory, StopsWithANoticeAndKeepsTheNodesMade) {
  const int allowed = GetParam();
  node* list = nullptr;
  const std::string out = captureStdout([&] {
    support::AllocationFailure noMemory(static_cast<std::size_t>(allowed));
    generate(&list);
  });
  EXPECT_EQ(out, kNoMemory);
  EXPECT_EQ(data(list), downFrom(allowed - 1));
  EXPECT_EQ(length(list), allowed);
  release(&list);
}

INSTANTIATE_TEST_SUITE_P(Nodecount, GenerateWithoutMemory, testing::Values(0, 1, 9),
                         support::AllowanceName());

// --- The program -----------------------------------------------------------

// The count in one line and status zero, whatever standard input holds.
class Program : public dialogue::Table {};

TEST_P(Program, WritesTheCountInOneLineAndReadsNothing) { dialogue::expectDialogue(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Nodecount, Program,
                         testing::ValuesIn(dialogue::readingNothing(
                             {.program = "nodecount"}, "The number of nodes are: 10\n")),
                         support::CaseName());

// Out of memory in a real process. The run's last allocations are the ten
// nodes (standard output, a pipe here, has a static buffer). When the last
// `refused` allocations are refused, the nodes made before stay and are
// counted.
struct OutOfMemoryCase {
  const char* name;
  long refused;
  std::string out;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

class NodecountOutOfMemory : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(NodecountOutOfMemory, CountsTheNodesThatWereMade) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  dialogue::Run run{.program = "nodecount"};
  long total = 0;
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, GetParam().refused, total);
  ASSERT_GE(total, 10);
  EXPECT_EQ(outcome.out, GetParam().out) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Nodecount, NodecountOutOfMemory,
    testing::Values(OutOfMemoryCase{"LastNode", 1, kNoMemory + "The number of nodes are: 9\n"},
                    OutOfMemoryCase{"EveryNode", 10, kNoMemory + "The number of nodes are: 0\n"}),
    support::CaseName());

// --- The moves of each operation (--show=moves, --record=moves) ------------

// Each node made and pushed in front, the count's walk over all ten, and
// each node released from the first on.
TEST(CountedMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  const support::MovesIn at("nodecount/counted_list.cpp");
  std::vector<support::Move> generated;
  std::vector<support::Move> counted;
  std::vector<support::Move> released;
  for (int value = 0; value < 10; ++value) {
    const std::string made = std::to_string(value);
    // Every node of the step is new in it, the one before included.
    const std::string before = value == 0 ? "null" : std::to_string(value - 1) + " (new)";
    generated.push_back(at("void generate(",
                           "auto* made = static_cast<node*>(std::malloc(sizeof(node)));",
                           "made -> " + made + " (new)"));
    generated.push_back(at("void generate(", "made->next = *list;  // null when the list is empty",
                           "made->next -> " + before));
    generated.push_back(at("void generate(", "*list = made;", "*list -> " + made + " (new)"));
    const std::string first = std::to_string(9 - value);
    const std::string second = value == 9 ? "null" : std::to_string(8 - value);
    counted.push_back(at("int length(",
                         "for (const node* walk = list; walk != nullptr; walk = walk->next) {",
                         "walk -> " + first));
    released.push_back(at("void release(", "node* first = *list;", "first -> " + first));
    released.push_back(at("void release(", "*list = first->next;", "*list -> " + second));
    released.push_back(
        at("void release(", "std::free(first);", "first -> " + first + " (released)"));
  }
  support::expectMoves(
      {.program = "nodecount"},
      {{1, "generate()", generated}, {2, "length()", counted}, {3, "release()", released}});
}

}  // namespace
