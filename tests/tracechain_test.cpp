// tracechain: the traced list in-process, and the whole scripted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "shown_moves.h"
#include "traced_list.h"

namespace {

using support::captureStdout;

// --- The messages, one helper per text -------------------------------------

std::string num(int val) { return std::to_string(val); }

// This notice stands alone when a value starts a list: add_to_list on an empty list writes it in
// place of either "Adding node" message.
std::string creating(int val) { return "\n creating list with headnode as [" + num(val) + "]\n"; }
std::string addingEnd(int val) {
  return "\n Adding node to end of list with value [" + num(val) + "]\n";
}
std::string addingBeginning(int val) {
  return "\n Adding node to beginning of list with value [" + num(val) + "]\n";
}
// Written after the message of the addition that failed, so an expected text is that message plus
// this one, such as addingEnd(8) + kCreationFailed.
const std::string kCreationFailed = "\n Node creation failed \n";
// Also part of a deletion's output, since delete_from_list finds its node through search_in_list.
std::string searching(int val) { return "\n Searching the list for value [" + num(val) + "] \n"; }
std::string deleting(int val) { return "\n Deleting value [" + num(val) + "] from list\n"; }

// The banners with one node line for each value between them.
std::string printed(const std::vector<int>& vals) {
  // An empty vals gives the two banners back to back, four newlines in all, and each value adds
  // two more. The test that counts the script's lines rests on this.
  std::string text = "\n -------Printing list Start------- \n";
  for (int val : vals) {
    text += "\n [" + num(val) + "] \n";
  }
  return text + "\n -------Printing list End------- \n";
}

// The script's own outcome lines.
std::string searchPassed(int val) { return "\n Search passed [val = " + num(val) + "]\n"; }
// Written by the script after search_in_list has returned, so the in-process tests, which call the
// list directly, do not expect it.
std::string searchFailed(int val) {
  return "\n Search [val = " + num(val) + "] failed, no such element found\n";
}
// Two spaces stand before "passed" but one before "failed" below; the comparison is byte for byte,
// so both must stay as they are.
std::string deletePassed(int val) { return "\n delete [val = " + num(val) + "]  passed \n"; }
std::string deleteFailed(int val) {
  return "\n delete [val = " + num(val) + "] failed, no such element found\n";
}

// --- The list --------------------------------------------------------------

std::vector<int> vals() {
  // Copies the values in order from the global head, so a test can compare the whole list with a
  // vector. The walk ends at a null next, so a list linked into a ring would keep it going for
  // ever.
  std::vector<int> result;
  for (const list_node* node = head; node != nullptr; node = node->next) {
    result.push_back(node->val);
  }
  return result;
}

// head and curr both null, or curr is the node reached last from head.
void expectWellLinked() {
  // An empty list must not keep a curr: a pointer left there would refer to a node already freed.
  if (head == nullptr) {
    EXPECT_EQ(curr, nullptr);
    return;
  }
  // head is not null here, so last->next can be read at once. The node reached must be curr
  // because an addition at the end links after curr without walking the list.
  const list_node* last = head;
  while (last->next != nullptr) {
    last = last->next;
  }
  EXPECT_EQ(last, curr);
}

// Frees what the list holds; no list operation does that.
void clear() {
  // The next link is read before the node is freed, as it may not be read afterwards. std::free
  // matches the std::malloc that new_node uses.
  while (head != nullptr) {
    list_node* next = head->next;
    std::free(head);
    head = next;
  }
  // The node curr pointed to is gone as well; left set, it would break the rule that head and curr
  // are null together.
  curr = nullptr;
}

// head and curr are globals of the program's own list code, so one test's nodes would still be
// there for the next test in the same process. Clearing on both sides gives each test an empty
// list, and the check between them covers the links after every test of the fixture.
class TracedListTest : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override {
    // Must come before clear(), which sets both pointers to null and would make this check pass
    // whatever the test had left.
    expectWellLinked();
    clear();
  }
  // Builds the list from vals, each added at the end, writing nothing here.
  static void fill(const std::vector<int>& values) {
    // The captured text is dropped on purpose, so that a later captureStdout in the test holds
    // just the call under test. The first value on an empty list goes through list creation, the
    // others through addition at the end.
    captureStdout([&] {
      for (int val : values) {
        add_to_list(val, true);
      }
    });
  }
};

// The parameter is passed as add_to_list's second argument. WithParamInterface is used rather than
// TestWithParam because the fixture already derives from testing::Test, and a second Test base
// would be ambiguous.
class AddToEmpty : public TracedListTest, public testing::WithParamInterface<bool> {};

TEST_P(AddToEmpty, WritesOnlyTheCreationMessageAndMakesHeadAndCurr) {
  list_node* made = nullptr;
  // Comparing the whole output also proves that no "Adding node" message follows the creation
  // message, whichever end was asked for.
  EXPECT_EQ(captureStdout([&] { made = add_to_list(-7, GetParam()); }), creating(-7));
  // Fatal, unlike the other checks, because made is dereferenced below.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(head, made);
  EXPECT_EQ(curr, made);
  EXPECT_EQ(made->val, -7);
  EXPECT_EQ(made->next, nullptr);
}

INSTANTIATE_TEST_SUITE_P(TracedList, AddToEmpty, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "AtEnd" : "AtBeginning";
                         });

TEST_F(TracedListTest, AddAtBeginningKeepsCurrAndAddAtEndLinksAfterIt) {
  // One node, so it is both head and curr; old keeps hold of it while nodes are added on either
  // side.
  fill({5});
  list_node* old = head;
  list_node* front = nullptr;
  EXPECT_EQ(captureStdout([&] { front = add_to_list(4, false); }), addingBeginning(4));
  EXPECT_EQ(head, front);
  EXPECT_EQ(curr, old);
  list_node* back = nullptr;
  EXPECT_EQ(captureStdout([&] { back = add_to_list(6, true); }), addingEnd(6));
  // The new node must hang from the old last node, not from the one just put in front: 4, 5, then
  // 6 after 5.
  EXPECT_EQ(old->next, back);
  EXPECT_EQ(curr, back);
  EXPECT_EQ(vals(), (std::vector<int>{4, 5, 6}));
}

// A search; found and before are indexes from head (-1: none).
struct SearchCase {
  const char* name;
  std::vector<int> list;
  int val;
  int found;
  // -1 covers both a match at head, which has no node before it, and no match at all; found tells
  // the two apart.
  int before;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Search : public TracedListTest, public testing::WithParamInterface<SearchCase> {};

// Turns an index of the table into the node itself. A negative index skips the loop and gives
// null. The index may not go beyond the list's length, as the loop does not test for null: on {3,
// 4, 5}, at(1) takes one step and gives the node of 4.
list_node* at(int index) {
  list_node* node = head;
  for (int i = 0; i < index; ++i) {
    node = node->next;
  }
  return index < 0 ? nullptr : node;
}

TEST_P(Search, FindsTheMatchNearestHeadAndItsPredecessor) {
  const SearchCase& c = GetParam();
  fill(c.list);
  list_node sentinel{};
  list_node* prev = &sentinel;  // shows whether prev_out was written
  list_node* found = nullptr;
  EXPECT_EQ(captureStdout([&] { found = search_in_list(c.val, &prev); }), searching(c.val));
  EXPECT_EQ(found, at(c.found));
  // Without a match prev must still be the sentinel, so prev_out was left alone. With a match at
  // head it must have been set to null: for "First", before is -1 and at(-1) is null.
  EXPECT_EQ(prev, c.found < 0 ? &sentinel : at(c.before));
  // The predecessor is optional: a null prev_out must be accepted and give the same node.
  EXPECT_EQ(captureStdout([&] { found = search_in_list(c.val, nullptr); }), searching(c.val));
  EXPECT_EQ(found, at(c.found));
  EXPECT_EQ(vals(), c.list);
}

// "HeldTwice" has 8 at indexes 1 and 3 and expects index 1 with the node at 0 before it, which
// fixes that the search stops at the first match.
INSTANTIATE_TEST_SUITE_P(TracedList, Search,
                         testing::Values(SearchCase{"Empty", {}, 3, -1, -1},
                                         SearchCase{"First", {3, 4, 5}, 3, 0, -1},
                                         SearchCase{"Middle", {3, 4, 5}, 4, 1, 0},
                                         SearchCase{"Last", {3, 4, 5}, 5, 2, 1},
                                         SearchCase{"HeldTwice", {1, 8, 2, 8}, 8, 1, 0},
                                         SearchCase{"Missing", {3, 4}, 9, -1, -1},
                                         SearchCase{"Negative", {0, -2}, -2, 1, 0}),
                         support::CaseName());

struct DeleteCase {
  const char* name;
  std::vector<int> before;
  int val;
  // What delete_from_list returns: 0 when a node was removed, -1 when no node holds the value.
  int result;
  std::vector<int> after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class Delete : public TracedListTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, UnlinksTheFirstMatchAndKeepsHeadAndCurrRight) {
  const DeleteCase& c = GetParam();
  fill(c.before);
  int result = 0;
  // The deletion announces itself first and then searches, so both messages are expected in this
  // order, even on an empty list.
  EXPECT_EQ(captureStdout([&] { result = delete_from_list(c.val); }),
            deleting(c.val) + searching(c.val));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(vals(), c.after);
  // Checked here and not left to TearDown, because the addition below moves curr and could hide a
  // wrong one.
  expectWellLinked();
  // The next addition at the end must link after the right node, and on a
  // list left empty it must create the list anew.
  EXPECT_EQ(captureStdout([&] { add_to_list(99, true); }),
            c.after.empty() ? creating(99) : addingEnd(99));
  std::vector<int> grown = c.after;
  grown.push_back(99);
  EXPECT_EQ(vals(), grown);
}

// "Last" is the case where curr must step back: after 3 goes, curr has to be the node of 2, so
// that 99 is linked there and gives {1, 2, 99}. "Only" must leave head and curr null, and so the
// next addition reports a creation.
INSTANTIATE_TEST_SUITE_P(TracedList, Delete,
                         testing::Values(DeleteCase{"Empty", {}, 1, -1, {}},
                                         DeleteCase{"Only", {1}, 1, 0, {}},
                                         DeleteCase{"First", {1, 2, 3}, 1, 0, {2, 3}},
                                         DeleteCase{"Middle", {1, 2, 3}, 2, 0, {1, 3}},
                                         DeleteCase{"Last", {1, 2, 3}, 3, 0, {1, 2}},
                                         DeleteCase{"OnlyTheFirstOfTwo", {4, 1, 4}, 4, 0, {1, 4}},
                                         DeleteCase{"Missing", {1, 2}, 7, -1, {1, 2}}),
                         support::CaseName());

TEST_F(TracedListTest, PrintWritesTheBannersAroundEveryNode) {
  // Spelled out rather than built with printed({}), which gives the helper's banners a check
  // against a literal text.
  EXPECT_EQ(captureStdout(print_list),
            "\n -------Printing list Start------- \n\n -------Printing list End------- \n");
  fill({3, -1, 3});
  EXPECT_EQ(captureStdout(print_list), printed({3, -1, 3}));
}

// Out of memory: the narration first, then the failure line; null back and
// the list as it was.
struct NoMemoryCase {
  const char* name;
  std::vector<int> before;
  bool at_end;
  // On an empty list this starts with the creation message for either value of at_end, since the
  // list is found empty before the end matters.
  std::string out;
};

void PrintTo(const NoMemoryCase& c, std::ostream* os) { *os << c.name; }

class NoMemory : public TracedListTest, public testing::WithParamInterface<NoMemoryCase> {};

TEST_P(NoMemory, AdditionFailsWithANoticeAndLeavesTheList) {
  const NoMemoryCase& c = GetParam();
  fill(c.before);
  // The addresses are kept as well as the values: comparing vals() alone would not notice a node
  // replaced by another of equal value, nor a moved curr.
  const list_node* oldHead = head;
  const list_node* oldCurr = curr;
  list_node sentinel{};
  list_node* made = &sentinel;  // shows whether a result came back
  const std::string out = captureStdout([&] {
    // Declared inside the lambda, after fill() has built the list, so that it is gone before the
    // checks, which allocate strings and vectors of their own.
    support::AllocationFailure noMemory;
    made = add_to_list(8, c.at_end);
  });
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(head, oldHead);
  EXPECT_EQ(curr, oldCurr);
  EXPECT_EQ(vals(), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    TracedList, NoMemory,
    testing::Values(NoMemoryCase{"EmptyAtEnd", {}, true, creating(8) + kCreationFailed},
                    NoMemoryCase{"EmptyAtBeginning", {}, false, creating(8) + kCreationFailed},
                    NoMemoryCase{"AtEnd", {1, 2}, true, addingEnd(8) + kCreationFailed},
                    NoMemoryCase{
                        "AtBeginning", {1, 2}, false, addingBeginning(8) + kCreationFailed}),
    support::CaseName());

// Calls create_list directly, without add_to_list in front of it. The links may be set only once
// the node exists, so head must still be null; TearDown then requires the same of curr.
TEST_F(TracedListTest, CreateListFailsWithANotice) {
  list_node* made = nullptr;
  const std::string out = captureStdout([&] {
    support::AllocationFailure noMemory;
    made = create_list(2);
  });
  EXPECT_EQ(out, creating(2) + kCreationFailed);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(head, nullptr);
}

// --- The scripted run ------------------------------------------------------

// The whole run, step by step as the script plays it.
std::string wholeRun() {
  // The numbers at the right count the script's steps. Each deletion carries a search message
  // inside it, and the list printed after a step is the one the next step starts from.
  return printed({}) +                                                              // 1
         creating(5) + addingEnd(6) + addingEnd(7) + addingEnd(8) + addingEnd(9) +  // 2, 3
         printed({5, 6, 7, 8, 9}) +                                                 // 4
         addingBeginning(4) + addingBeginning(3) + addingBeginning(2) + addingBeginning(1) +  // 5
         printed({1, 2, 3, 4, 5, 6, 7, 8, 9}) +                                               // 6
         searching(1) + searchPassed(1) +                                                     // 7
         printed({1, 2, 3, 4, 5, 6, 7, 8, 9}) +                                               // 8
         deleting(1) + searching(1) + deletePassed(1) +                                       // 9
         printed({2, 3, 4, 5, 6, 7, 8, 9}) +                                                  // 10
         searching(5) + searchPassed(5) +                                                     // 11
         printed({2, 3, 4, 5, 6, 7, 8, 9}) +                                                  // 12
         deleting(5) + searching(5) + deletePassed(5) +                                       // 13
         printed({2, 3, 4, 6, 7, 8, 9}) +                                                     // 14
         searching(9) + searchPassed(9) +                                                     // 15
         printed({2, 3, 4, 6, 7, 8, 9}) +                                                     // 16
         deleting(9) + searching(9) + deletePassed(9) +                                       // 17
         printed({2, 3, 4, 6, 7, 8});                                                         // 18
}

// A count of the run's lines and its last line, apart from the texts above.
TEST(TracechainScript, IsTwoHundredAndTwoLinesEndingWithTheEndBanner) {
  const std::string text =
      dialogue::run({.program = "tracechain", .releasesEverything = false}).out;
  // Each message is two newlines and each printed list is four plus two for each node. The nine
  // additions give 18, the three searches with their outcomes 12, the three deletions 18, and the
  // eight lists, of 0, 5, 9, 9, 8, 8, 7, 7 and 6 nodes less none, are counted the same way.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 202);
  const std::string last = " -------Printing list End------- \n";
  // last leaves out the newline that opens the banner, so just the final line is compared. On a
  // text shorter than last the unsigned difference wraps and substr throws, which GoogleTest
  // reports as a failure.
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// The whole script and status zero, whatever standard input holds.
class ScriptedRun : public dialogue::Table {};

TEST_P(ScriptedRun, WritesTheWholeScriptAndReadsNothing) { dialogue::expectDialogue(GetParam()); }

// Every case of readingNothing expects the same text, as the script takes nothing from its input.
INSTANTIATE_TEST_SUITE_P(Tracechain, ScriptedRun,
                         testing::ValuesIn(dialogue::readingNothing(
                             {.program = "tracechain", .releasesEverything = false}, wholeRun())),
                         support::CaseName());

// Out of memory in the real program: the last node (1, added at the
// beginning) or every node gets no memory. The script goes on over the list
// it has, and its searches and deletions of missing values fail.
TEST(TracechainOutOfMemory, LastNodeMissingMakesTheSearchAndDeletionOfOneFail) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  dialogue::Run run{.program = "tracechain"};
  long total = 0;
  // Nodes are allocated in the order 5 to 9, then 4 down to 1, so refusing one allocation from the
  // end hits the node of 1.
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, 1, total);
  // The script asks for nine nodes; with fewer allocations counted, the one refused could not be
  // matched to a node and the text below would mean nothing.
  ASSERT_GE(total, 9);
  // Follows wholeRun() up to the addition of 1, which gains the failure line. The list then starts
  // at 2, so the search and the deletion of 1 fail, and from the search for 5 on the texts are
  // those of the full run again.
  const std::string expected =
      printed({}) + creating(5) + addingEnd(6) + addingEnd(7) + addingEnd(8) + addingEnd(9) +
      printed({5, 6, 7, 8, 9}) + addingBeginning(4) + addingBeginning(3) + addingBeginning(2) +
      addingBeginning(1) + kCreationFailed + printed({2, 3, 4, 5, 6, 7, 8, 9}) + searching(1) +
      searchFailed(1) + printed({2, 3, 4, 5, 6, 7, 8, 9}) + deleting(1) + searching(1) +
      deleteFailed(1) + printed({2, 3, 4, 5, 6, 7, 8, 9}) + searching(5) + searchPassed(5) +
      printed({2, 3, 4, 5, 6, 7, 8, 9}) + deleting(5) + searching(5) + deletePassed(5) +
      printed({2, 3, 4, 6, 7, 8, 9}) + searching(9) + searchPassed(9) +
      printed({2, 3, 4, 6, 7, 8, 9}) + deleting(9) + searching(9) + deletePassed(9) +
      printed({2, 3, 4, 6, 7, 8});
  EXPECT_EQ(outcome.out, expected) << dialogue::describe(run, outcome);
  // A refused node is reported in the output and not in the exit status.
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
}

TEST(TracechainOutOfMemory, NoNodeAtAllLeavesEveryStepOnTheEmptyList) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  dialogue::Run run{.program = "tracechain"};
  long total = 0;
  // Nine from the end reaches back to the node of 5, so no node is ever made.
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, 9, total);
  ASSERT_GE(total, 9);
  // Every addition finds the list empty, so each one tries to create it.
  std::string expected = printed({});
  for (int val : {5, 6, 7, 8, 9}) {
    expected += creating(val) + kCreationFailed;
  }
  expected += printed({});
  for (int val : {4, 3, 2, 1}) {
    expected += creating(val) + kCreationFailed;
  }
  expected += printed({});
  // For each value the script searches, prints, deletes and prints again; here both attempts fail
  // and both lists are empty.
  for (int val : {1, 5, 9}) {
    expected += searching(val) + searchFailed(val) + printed({}) + deleting(val) + searching(val) +
                deleteFailed(val) + printed({});
  }
  EXPECT_EQ(outcome.out, expected) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
}

// --- The moves of each operation (--show=moves, --record=moves) ------------

// The whole script, each step with the moves its operations make. The
// script writes the list between the steps with print_list, which no step
// follows at once: its walk is among the next step's moves.
TEST(TracedMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  const support::MovesIn at("tracechain/traced_list.cpp");
  using Moves = std::vector<support::Move>;
  using support::joined;
  // The two moves of new_node, which open every addition: the node is allocated, then its link is
  // cleared.
  const auto made = [&at](int val) {
    const std::string number = std::to_string(val);
    return Moves{at("list_node* new_node(",
                    "auto* node = static_cast<list_node*>(std::malloc(sizeof(list_node)));",
                    "node -> " + number + " (new)"),
                 at("list_node* new_node(", "node->next = nullptr;", "node->next -> null")};
  };
  const char* add = "list_node* add_to_list(";
  // The old last node is linked to the new one before curr moves on; the other way round,
  // curr->next would be the new node's own link.
  const auto atEnd = [&](int val) {
    const std::string number = std::to_string(val);
    return joined({made(val),
                   {at(add, "curr->next = node;", "curr->next -> " + number + " (new)"),
                    at(add, "curr = node;", "curr -> " + number + " (new)")}});
  };
  // The node put in front is followed by val + 1, which holds for the script's order: 4 goes
  // before 5, 3 before 4, and so on down to 1.
  const auto atBeginning = [&](int val) {
    const std::string number = std::to_string(val);
    return joined({made(val),
                   {at(add, "node->next = head;", "node->next -> " + std::to_string(val + 1)),
                    at(add, "head = node;", "head -> " + number + " (new)")}});
  };
  // One move for each node visited; the loop's last step, to null, is not among them. An empty
  // list thus gives no moves, which is why step 1 shows none for the list printed before it.
  const auto printed = [&at](std::initializer_list<int> vals) {
    Moves moves;
    for (const int val : vals) {
      moves.push_back(at("void print_list(",
                         "for (const list_node* node = head; node != nullptr; node = node->next) {",
                         "node -> " + std::to_string(val)));
    }
    return moves;
  };
  // The search's walk from head to the value, keeping the node before.
  const char* search = "list_node* search_in_list(";
  // The first move comes from the statement that starts at head, the others from the one that
  // steps on. searched({2, 3}) expects "prev -> null  node -> 2" and then "prev -> 2  node -> 3".
  const auto searched = [&at, search](std::initializer_list<int> vals) {
    Moves moves;
    std::string prev = "null";
    for (const int val : vals) {
      moves.push_back(at(search, moves.empty() ? "list_node* node = head;" : "node = node->next;",
                         "prev -> " + prev + "  node -> " + std::to_string(val)));
      prev = std::to_string(val);
    }
    return moves;
  };
  const char* remove = "int delete_from_list(";
  // One statement sets both pointers, so one move shows both. prev is text because it is "null"
  // when the head is deleted.
  const auto found = [&at, remove](int val, const std::string& prev) {
    return at(remove, "list_node* del = search_in_list(val, &prev);",
              "del -> " + std::to_string(val) + "  prev -> " + prev);
  };
  const auto released = [&at, remove](int val) {
    return at(remove, "std::free(del);", "del -> " + std::to_string(val) + " (released)");
  };
  // The list as it stands after the additions, after 1 is deleted and after 5 is deleted. Being
  // named variables, they keep their arrays alive until the test ends; passing them on copies no
  // values.
  const std::initializer_list<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::initializer_list<int> noOne = {2, 3, 4, 5, 6, 7, 8, 9};
  const std::initializer_list<int> noFive = {2, 3, 4, 6, 7, 8, 9};

  // Nine additions, three searches and three deletions make fifteen steps. The list printed after
  // the last deletion has no step after it, so its walk is not expected anywhere.
  support::expectMoves(
      {.program = "tracechain", .releasesEverything = false},
      {
          // 5 makes the list: create_list sets both links.
          {1, "add_to_list()",
           joined({made(5),
                   {at("list_node* create_list(", "curr = node;", "curr -> 5 (new)"),
                    at("list_node* create_list(", "head = node;", "head -> 5 (new)")}})},
          {2, "add_to_list()", atEnd(6)},
          {3, "add_to_list()", atEnd(7)},
          {4, "add_to_list()", atEnd(8)},
          {5, "add_to_list()", atEnd(9)},
          {6, "add_to_list()", joined({printed({5, 6, 7, 8, 9}), atBeginning(4)})},
          {7, "add_to_list()", atBeginning(3)},
          {8, "add_to_list()", atBeginning(2)},
          {9, "add_to_list()", atBeginning(1)},
          // 1, the head: found at once, with no node before it.
          {10, "search_in_list()", joined({printed(all), searched({1})})},
          {11, "delete_from_list()",
           joined({printed(all),
                   searched({1}),
                   {found(1, "null"), at(remove, "head = del->next;", "head -> 2"), released(1)}})},
          {12, "search_in_list()", joined({printed(noOne), searched({2, 3, 4, 5})})},
          // 5, in the middle: its neighbours are joined.
          {13, "delete_from_list()",
           joined({printed(noOne),
                   searched({2, 3, 4, 5}),
                   {found(5, "4"), at(remove, "prev->next = del->next;", "prev->next -> 6"),
                    released(5)}})},
          {14, "search_in_list()", joined({printed(noFive), searched({2, 3, 4, 6, 7, 8, 9})})},
          // 9, the last: the node before it becomes curr.
          {15, "delete_from_list()",
           joined({printed(noFive),
                   searched({2, 3, 4, 6, 7, 8, 9}),
                   {found(9, "8"), at(remove, "prev->next = del->next;", "prev->next -> null"),
                    at(remove, "curr = prev;", "curr -> 8"), released(9)}})},
      });
}

}  // namespace
