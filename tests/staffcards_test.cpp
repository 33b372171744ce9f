// staffcards: the card list in-process, and the keystroke menu as a user
// meets it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "card_list.h"
#include "dialogue.h"
#include "inprocess.h"
#include "shown_moves.h"
#include "texts.h"

namespace {

using support::captureStdout;

// --- The texts, as a person reads them --------------------------------------

using texts::staffcards::card;
using texts::staffcards::deleted;
using texts::staffcards::found;
using texts::staffcards::notFound;

// --- The list ---------------------------------------------------------------

// The numbers from the first card to the last.
std::vector<int> numbers(const EmpNode* head) {
  // Follows next until null, so an empty list gives an empty vector. Comparing the result with an
  // expected vector checks the order and the count of the cards in one step.
  std::vector<int> result;
  for (const EmpNode* node = head; node != nullptr; node = node->next) {
    result.push_back(node->empNo);
  }
  return result;
}

// The fixture owns the list through head. insert and deleteNode hand back the first card, so a
// test must store their result in head; otherwise the release at the end starts from an old card,
// which may already be gone.
class CardListTest : public testing::Test {
 protected:
  // Runs after each test, also when an ASSERT has left the test early. Head may be null here: the
  // cases that delete the last card, or push none, end that way.
  void TearDown() override { releaseList(head); }
  // Pushes one card per number, in this order, named after its number.
  void push(const std::vector<int>& values) {
    // Each card goes in front of the one before, so the list runs backwards: push({1, 2, 3}) gives
    // 3, 2, 1.
    for (int empNo : values) {
      // The text gets a name of its own so that the pointer from c_str() stays valid for the whole
      // call of insert. The tests build their expected cards by the same rule, 3 giving "E3".
      const std::string text = "E" + std::to_string(empNo);
      head = insert(head, empNo, text.c_str(), "Clerk");
    }
  }
  // Null is the empty list, which the first insert of a test starts from.
  EmpNode* head = nullptr;
};

TEST_F(CardListTest, InsertPushesInFrontAndCopiesTheTexts) {
  // Arrays rather than string literals, because the test overwrites both after the first insert.
  char name[] = "Ann Lee";
  char designation[] = "Clerk";
  head = insert(head, 7, name, designation);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->next, nullptr);
  // Kept to show below that the second insert links to this very node and leaves its texts alone.
  EmpNode* first = head;
  // Both new texts fit the old arrays: "Bob" takes 4 of 8 bytes with its zero, "Cook" 5 of 6.
  std::strcpy(name, "Bob");  // the caller's buffers are reused at once
  std::strcpy(designation, "Cook");
  head = insert(head, 8, name, designation);
  EXPECT_EQ(head->next, first);
  EXPECT_EQ(numbers(head), (std::vector<int>{8, 7}));
  // A card that merely pointed at the caller's buffer would read "Bob" here.
  EXPECT_STREQ(first->name, "Ann Lee");
  EXPECT_STREQ(first->designation, "Clerk");
  EXPECT_STREQ(head->name, "Bob");
  EXPECT_STREQ(head->designation, "Cook");
}

TEST_F(CardListTest, InsertCutsTextsLongerThanTheirFields) {
  // Forty characters are more than either field holds; 29 of them are expected to stay.
  const std::string longText(40, 'x');
  head = insert(head, 1, longText.c_str(), longText.c_str());
  // The conversion to std::string reads up to the terminating zero, so the comparison also needs
  // that zero to stand right after the 29th character.
  EXPECT_EQ(std::string(head->name), std::string(29, 'x'));
  EXPECT_EQ(std::string(head->designation), std::string(29, 'x'));
}

TEST_F(CardListTest, PrintNodeWritesTheCardWithItsPaddedLabels) {
  head = insert(head, 42, "Ann Lee", "Senior Clerk");
  EXPECT_EQ(captureStdout([&] { printNode(head); }), card(42, "Ann Lee", "Senior Clerk"));
}

TEST_F(CardListTest, EmptyTextsEndTheirLinesAfterTheBlank) {
  // A negative number and two empty texts in one card: the sign must be written, and both labels
  // must still get their lines.
  head = insert(head, -3, "", "");
  EXPECT_EQ(captureStdout([&] { printNode(head); }), card(-3, "", ""));
}

TEST_F(CardListTest, DisplayWritesEveryCardNewestFirst) {
  // On an empty list display itself writes nothing. The "List empty." that the dialogues further
  // down expect is therefore not output of this function.
  EXPECT_EQ(captureStdout([&] { display(head); }), "");
  push({1, 2, 3});
  EXPECT_EQ(captureStdout([&] { display(head); }),
            card(3, "E3", "Clerk") + card(2, "E2", "Clerk") + card(1, "E1", "Clerk"));
}

TEST_F(CardListTest, TwoCardsWithOneNumberAreReachedNewestFirst) {
  // The list becomes 7 Newer, 5 Other, 7 Older. The card between the two sevens shows that a
  // deletion takes out one match and leaves the rest of the list in order.
  head = insert(head, 7, "Older", "A");
  head = insert(head, 5, "Other", "B");
  head = insert(head, 7, "Newer", "C");
  EXPECT_EQ(captureStdout([&] { search(head, 7); }), found(card(7, "Newer", "C")));
  // The lambda captures by reference, so the assignment inside it updates the fixture's head while
  // the output is being captured. Without it head would still point at the deleted card.
  EXPECT_EQ(captureStdout([&] { head = deleteNode(head, 7); }), deleted(card(7, "Newer", "C")));
  EXPECT_EQ(numbers(head), (std::vector<int>{5, 7}));
  EXPECT_EQ(captureStdout([&] { search(head, 7); }), found(card(7, "Older", "A")));
  EXPECT_EQ(captureStdout([&] { head = deleteNode(head, 7); }), deleted(card(7, "Older", "A")));
  EXPECT_EQ(numbers(head), (std::vector<int>{5}));
  // With both sevens gone, the third deletion must report the number as missing and leave card 5
  // where it is.
  EXPECT_EQ(captureStdout([&] { head = deleteNode(head, 7); }), notFound(7));
  EXPECT_EQ(numbers(head), (std::vector<int>{5}));
}

// One deletion: the cards to push, the number to delete and what must be left. For example {1, 2,
// 3} makes the list 3, 2, 1, and deleting 2 leaves {3, 1}.
struct DeleteCase {
  const char* name;
  std::vector<int> pushed;  // in order of insertion: the list runs backwards
  int empNo;
  // Chooses the expected output: the deleted card when true, the message for a missing number when
  // false.
  bool present;
  std::vector<int> after;  // first to last
};

// GoogleTest finds this function by the type of its argument and prints the name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// Takes the list and its release from CardListTest and the parameter from GoogleTest, so each case
// starts with an empty list of its own.
class DeleteNode : public CardListTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteNode, UnlinksTheFirstMatchAndWritesIt) {
  const DeleteCase& c = GetParam();
  push(c.pushed);
  const std::string out = captureStdout([&] { head = deleteNode(head, c.empNo); });
  // Repeats the naming rule of push, so a case needs just the number to describe the whole card.
  const std::string shown = "E" + std::to_string(c.empNo);
  EXPECT_EQ(out, c.present ? deleted(card(c.empNo, shown, "Clerk")) : notFound(c.empNo));
  EXPECT_EQ(numbers(head), c.after);  // also ends at a null next
  if (c.after.empty()) {
    EXPECT_EQ(head, nullptr);
  }
}

// The cases differ in where the match stands: at the front head itself must change, in the middle
// or at the end the card before it must be relinked. Zero and Negative make sure that such numbers
// are treated like others and not as a sign for no card.
INSTANTIATE_TEST_SUITE_P(CardList, DeleteNode,
                         testing::Values(DeleteCase{"Only", {4}, 4, true, {}},
                                         DeleteCase{"First", {1, 2, 3}, 3, true, {2, 1}},
                                         DeleteCase{"Last", {1, 2, 3}, 1, true, {3, 2}},
                                         DeleteCase{"Middle", {1, 2, 3}, 2, true, {3, 1}},
                                         DeleteCase{"Missing", {1, 2}, 9, false, {2, 1}},
                                         DeleteCase{"EmptyList", {}, 6, false, {}},
                                         DeleteCase{"Zero", {0, 1}, 0, true, {1}},
                                         DeleteCase{"Negative", {-5, 5}, -5, true, {5}}),
                         support::CaseName());

// Like the deletions, but with no list to expect afterwards, since a search is judged by its
// output.
struct SearchCase {
  const char* name;
  std::vector<int> pushed;
  int empNo;
  bool present;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Search : public CardListTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(Search, WritesTheFirstMatch) {
  const SearchCase& c = GetParam();
  push(c.pushed);
  const std::string shown = "E" + std::to_string(c.empNo);
  EXPECT_EQ(captureStdout([&] { search(head, c.empNo); }),
            c.present ? found(card(c.empNo, shown, "Clerk")) : notFound(c.empNo));
}

// LowestNumber is written as a subtraction because 2147483648 does not fit a 32-bit int: the minus
// sign is applied after the literal has got its type, so the plain form would not be an int.
INSTANTIATE_TEST_SUITE_P(
    CardList, Search,
    testing::Values(SearchCase{"First", {1, 2, 3}, 3, true}, SearchCase{"Last", {1, 2, 3}, 1, true},
                    SearchCase{"Missing", {1, 2}, 9, false}, SearchCase{"EmptyList", {}, 6, false},
                    SearchCase{"LowestNumber", {-2147483647 - 1}, -2147483647 - 1, true}),
    support::CaseName());

// insert ends the process when it gets no memory for the card: the test
// runs it in a child and sends the child's standard output to its standard
// error, which the death test checks.
TEST(CardListDeathTest, InsertWithoutMemoryWritesTheLineAndEndsWithStatusTwo) {
  // Made before memory runs out, so that the failing insert in the child is given a list that
  // already holds a card.
  EmpNode* head = insert(nullptr, 1, "Ann", "Clerk");
  // The order in the child matters. Flushing first sends text still buffered to the old standard
  // output; after dup2 it would land in the stream being checked, and Eq accepts no extra
  // character. The allocation failure starts last, just before the insert it is meant for.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const support::AllocationFailure noMemory;
        head = insert(head, 2, "Bob", "Cook");
      },
      testing::ExitedWithCode(2), testing::Eq("\n Allocation failed \n"));
  // The assignment to head happened in the child process, so here head is still the single card
  // made at the start.
  releaseList(head);
}

// --- The keystroke menu as a user meets it ------------------------------------

const std::string kInvalid = "\n Invalid choice.";
const std::string kListEmpty = "\n List empty.";

// A whole dialogue: the lines typed, the keys pressed at the menu, the
// output, and the terminal when it shows other than the keys pressed.
dialogue::Case menuCase(const char* name, std::string input, std::string keys, std::string out,
                        const std::string& tty) {
  // An empty tty becomes nullopt, which stands for a terminal showing just the keys pressed. A
  // case that expects a wholly blank terminal can therefore not be written with this helper.
  return {.name = name,
          .run = {.program = "staffcards", .input = std::move(input), .keys = std::move(keys)},
          .out = std::move(out),
          .tty = tty.empty() ? std::nullopt : std::optional<std::string>(tty)};
}

// In the key strings 1 inserts, 2 deletes, 3 displays, 4 searches and 5 leaves. The operations
// take their numbers and texts from the input in that order: "12435" with "5\nAnn\nClerk\n6\n6\n"
// inserts card 5, then deletes 6 and searches for 6.
class Menu : public dialogue::Table {};

// Two rules for input lines show in the table. Insert drops the rest of the number's line, so "12
// and more" gives 12 and the next line is the name. Delete leaves the rest, so "9 0" deletes 9 and
// the following search reads 0. A line that starts with no number is dropped whole: "x1" brings
// one complaint, not a 1.
TEST_P(Menu, Dialogue) { dialogue::expectDialogue(GetParam()); }

// The key string with the escape character is split before its 5 because a hexadecimal escape
// takes in each hex digit that follows; "\x1b5" would be one character. In the case of the long
// texts, the name keeps 22 characters and the designation 29, so the dialogue cuts a name earlier
// than insert does.
INSTANTIATE_TEST_SUITE_P(
    Staffcards, Menu,
    testing::Values(
        menuCase("FiveAtTheFirstPrompt", "", "5",
                 texts::staffcards::start + texts::staffcards::choice, ""),
        menuCase("OtherKeysAreInvalidAndTheMenuIsNotRepeated", "",
                 "a06 \x1b"
                 "5",
                 texts::staffcards::start + texts::staffcards::choice + kInvalid +
                     texts::staffcards::choice + kInvalid + texts::staffcards::choice + kInvalid +
                     texts::staffcards::choice + kInvalid + texts::staffcards::choice + kInvalid +
                     texts::staffcards::choice,
                 "a06 5"),
        menuCase("EnterIsAnInvalidKey", "", "\r5",
                 texts::staffcards::start + texts::staffcards::choice + kInvalid +
                     texts::staffcards::choice,
                 "5"),
        menuCase("NumberLineRestDroppedTwoWordNameEmptyDesignation", "12 and more\nAnn Lee\n\n",
                 "135",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     card(12, "Ann Lee", "") + texts::staffcards::choice,
                 ""),
        menuCase("EmptyNameIsStored", "3\n\nCook\n", "135",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     card(3, "", "Cook") + texts::staffcards::choice,
                 ""),
        menuCase("DisplayRunsFromNewestToOldest", "1\nAnn\nClerk\n2\nBob\nCook\n3\nCy\nChef\n",
                 "11135",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     card(3, "Cy", "Chef") + card(2, "Bob", "Cook") + card(1, "Ann", "Clerk") +
                     texts::staffcards::choice,
                 ""),
        menuCase("TwoCardsWithOneNumber", "7\nOld\nClerk\n7\nNew\nCook\n7\n7\n7\n", "1142235",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::searchPrompt + found(card(7, "New", "Cook")) +
                     texts::staffcards::choice + texts::staffcards::deletePrompt +
                     deleted(card(7, "New", "Cook")) + texts::staffcards::choice +
                     texts::staffcards::deletePrompt + deleted(card(7, "Old", "Clerk")) +
                     texts::staffcards::choice + kListEmpty + texts::staffcards::choice,
                 ""),
        menuCase("DeleteTheFirstTheLastAndTheOnlyCard", "1\nA\nX\n2\nB\nY\n3\nC\nZ\n3\n1\n2\n",
                 "111223235",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::deletePrompt + deleted(card(3, "C", "Z")) +
                     texts::staffcards::choice + texts::staffcards::deletePrompt +
                     deleted(card(1, "A", "X")) + texts::staffcards::choice + card(2, "B", "Y") +
                     texts::staffcards::choice + texts::staffcards::deletePrompt +
                     deleted(card(2, "B", "Y")) + texts::staffcards::choice + kListEmpty +
                     texts::staffcards::choice,
                 ""),
        menuCase("EmptyListDeleteSearchAndDisplay", "4\n-9\n", "2435",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::deletePrompt + notFound(4) + texts::staffcards::choice +
                     texts::staffcards::searchPrompt + notFound(-9) + texts::staffcards::choice +
                     kListEmpty + texts::staffcards::choice,
                 ""),
        menuCase("MissingNumberLeavesTheList", "5\nAnn\nClerk\n6\n6\n", "12435",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::deletePrompt + notFound(6) + texts::staffcards::choice +
                     texts::staffcards::searchPrompt + notFound(6) + texts::staffcards::choice +
                     card(5, "Ann", "Clerk") + texts::staffcards::choice,
                 ""),
        menuCase("RestOfADeleteLineFeedsTheNextNumber", "0\nZed\nBoss\n9 0\n", "1245",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     texts::staffcards::deletePrompt + notFound(9) + texts::staffcards::choice +
                     texts::staffcards::searchPrompt + found(card(0, "Zed", "Boss")) +
                     texts::staffcards::choice,
                 ""),
        menuCase("NotANumberAsksAgain", "seven\n7\nAnn\nClerk\nx1\n7\n", "145",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::numberPrompt + texts::numberExpected +
                     texts::staffcards::numberAgain + texts::staffcards::namePrompt +
                     texts::staffcards::designationPrompt + texts::staffcards::choice +
                     texts::staffcards::searchPrompt + texts::numberExpected +
                     texts::staffcards::searchAgain + found(card(7, "Ann", "Clerk")) +
                     texts::staffcards::choice,
                 ""),
        menuCase("LongNameAndDesignationAreCut",
                 "1\nAbcdefghijklmnopqrstuvwxyz\n"
                 "Chief Officer of Very Long Titles Indeed\n",
                 "135",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::insertPrompts + texts::staffcards::choice +
                     card(1, "Abcdefghijklmnopqrstuv", "Chief Officer of Very Long Ti") +
                     texts::staffcards::choice,
                 ""),
        menuCase("StandardInputIsNeverTakenAsAKey", "5\n", "35",
                 texts::staffcards::start + texts::staffcards::choice + kListEmpty +
                     texts::staffcards::choice,
                 ""),
        menuCase("EndOfInputAtTheNameEnds", "7", "1",
                 texts::staffcards::start + texts::staffcards::choice +
                     texts::staffcards::numberPrompt + texts::staffcards::namePrompt,
                 "")),
    support::CaseName());

TEST(StaffcardsTerminal, WithoutATerminalTheFirstWaitEndsTheProgram) {
  // The input holds a full insert, yet the expected output stops at the first menu: the 1 in it is
  // not taken as a key, and having no terminal to wait on counts as a normal end with status 0.
  const dialogue::Run run{.program = "staffcards", .input = "1\nAnn\nClerk\n", .terminal = false};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, texts::staffcards::start + texts::staffcards::choice)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

// Input typed in step with the prompts: dropping the rest of the number's
// line must not swallow the name typed after the name prompt appeared.
TEST(StaffcardsTerminal, PromptsAreShownBeforeEachWait) {
  // Standard input stays open, so a program that reads too far blocks instead of meeting the end
  // of input, and the wait for the next prompt shows it.
  dialogue::Session session({.program = "staffcards", .closeInput = false});
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::start + texts::staffcards::choice));
  EXPECT_TRUE(session.pressKey('1'));
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::numberPrompt));
  // Nothing more is sent until the name prompt has appeared. The program must finish with "rest"
  // using this line alone.
  session.send("21 rest\n");
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::namePrompt));
  session.send("Ann Lee\n");
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::designationPrompt));
  session.send("Clerk\n");
  EXPECT_TRUE(session.pressKey('3'));
  EXPECT_TRUE(session.pressKey('5'));
  const dialogue::Outcome outcome = session.finish();
  // Compares the whole run from its first line, so it also catches output that came between the
  // prompts waited for above.
  EXPECT_EQ(outcome.out, texts::staffcards::start + texts::staffcards::choice +
                             texts::staffcards::insertPrompts + texts::staffcards::choice +
                             card(21, "Ann Lee", "Clerk") + texts::staffcards::choice);
  EXPECT_EQ(outcome.status, 0);
}

// Standard input piped, keys from the terminal: a key typed on the terminal
// while the number is read from the pipe is typed ahead, and is dropped with
// the rest when the name is asked for; the menu then waits for a new key.
TEST(StaffcardsTerminal, AKeyTypedWhileTheNumberIsReadIsDroppedAtTheName) {
  dialogue::Session session({.program = "staffcards", .closeInput = false});
  EXPECT_TRUE(session.pressKey('1'));
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::numberPrompt));
  // The key below must arrive while the program is reading the number. Typed earlier, it could
  // meet the menu instead, and the test would check something else.
  EXPECT_TRUE(session.waitForInputRead());
  session.type("9");
  session.send("7\n");
  EXPECT_TRUE(session.waitForOutput(texts::staffcards::namePrompt));
  // Name and designation arrive together, so what is dropped at the name must be the terminal's
  // typed-ahead key and not the waiting input lines.
  session.send("Ann\nClerk\n");
  EXPECT_TRUE(session.pressKey('3'));
  EXPECT_TRUE(session.pressKey('5'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, texts::staffcards::start + texts::staffcards::choice +
                             texts::staffcards::insertPrompts + texts::staffcards::choice +
                             card(7, "Ann", "Clerk") + texts::staffcards::choice)
      << dialogue::describe({.program = "staffcards"}, outcome);
  EXPECT_EQ(outcome.status, 0);
  // The 9 must be gone from the terminal as well as missing from the output: left there, it would
  // be waiting for whatever reads the terminal next.
  EXPECT_EQ(session.unreadOnTerminal(), 0);
}

// Out of memory in a real process: the preloaded allocator lets every
// allocation succeed but the last of the run, which is the second card's.
TEST(StaffcardsOutOfMemory, TheLineAndStatusTwo) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  // Counts the allocations of a complete run, those that do not belong to a card included.
  const auto count = [](const std::string& input, const std::string& keys) {
    return dialogue::countAllocations({.program = "staffcards", .input = input, .keys = keys});
  };
  const std::string one = "1\nAnn\nClerk\n";
  const std::string two = one + "2\nBob\nCook\n";
  const long withOne = count(one, "15");
  const long withTwo = count(two, "115");
  ASSERT_GT(withOne, 0);
  // The two runs differ by one insert, so the other allocations cancel out. A difference of
  // exactly one is needed for the limit below: with two per card, the failure could hit something
  // other than the card itself.
  ASSERT_EQ(withTwo - withOne, 1) << "each card takes one allocation";
  const dialogue::Run run{.program = "staffcards", .input = two, .keys = "115"};
  // If a run with two cards makes 4 allocations, 3 succeed and the fourth fails.
  const dialogue::Outcome outcome = dialogue::runFailingAfter(run, withTwo - 1);
  EXPECT_EQ(outcome.out, texts::staffcards::start + texts::staffcards::choice +
                             texts::staffcards::insertPrompts + texts::staffcards::choice +
                             texts::staffcards::insertPrompts + "\n Allocation failed \n")
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 2) << dialogue::describe(run, outcome);
  // The process ends inside the second insert, so of "115" the final 5 is not sent.
  EXPECT_EQ(outcome.keysSent, 2U);
  EXPECT_EQ(outcome.err, "");
}

// --- The moves of each operation (--show=moves, --record=moves) ------------

// A session through every operation, each step with the moves its
// operations make, and last the menu storing back the first card the
// operation returns.
TEST(CardMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  // Expected moves are tied to statements quoted from these two sources. A change to the wording
  // of such a statement has to be made here too.
  const support::MovesIn at("staffcards/card_list.cpp");
  const support::MovesIn menu("staffcards/main.cpp");
  const char* insertCall = "head = insert(head, empNo, nameLine, designationLine);";
  const char* deleteCall = "head = deleteNode(head, empNo);";
  // The three moves of an insert: the new card, its link to the old first card, and the menu
  // storing the result. pushed("8", "7") expects card at 8, its next at 7, then head at 8. For the
  // first card next is "null".
  const auto pushed = [&](const std::string& number, const std::string& next) {
    return std::vector<support::Move>{
        at("EmpNode* insert(", "auto* card = static_cast<EmpNode*>(std::malloc(sizeof(EmpNode)));",
           "card -> " + number + " (new)"),
        at("EmpNode* insert(", "card->next = head;", "card->next -> " + next),
        menu(insertCall, insertCall, "head -> " + number + " (new)")};
  };
  // The walk of search or display, in `function`, over the cards given.
  const auto walked = [&at](const char* function, std::initializer_list<const char*> numbers) {
    // The loop's header both starts the cursor and advances it, so the same line is passed for the
    // two.
    const char* loop = "for (const EmpNode* card = head; card != nullptr; card = card->next) {";
    return at.walk(function, loop, loop, "card", {numbers.begin(), numbers.end()});
  };
  const char* remove = "EmpNode* deleteNode(";
  // Expects one position of the pair of cursors. A previous of "null" marks the start of the walk,
  // made by a different statement from the later steps. It is turned into a std::string first
  // because comparing two char pointers would compare addresses, not texts.
  const auto step = [&at, remove](const char* previous, const char* current) {
    return at(
        remove,
        std::string(previous) == "null" ? "EmpNode* current = head;" : "current = current->next;",
        std::string("previous -> ") + previous + "  current -> " + current);
  };
  // The menu stores the result after each deletion, even when the first card is unchanged or
  // nothing was found, so this move closes all three.
  const auto stored = [&menu, deleteCall](const std::string& number) {
    return menu(deleteCall, deleteCall, "head -> " + number);
  };

  // After the inserts the list is 9, 8, 7. The searches look for 7 and for the missing 5. Deleting
  // 8 relinks 9 to 7; deleting 9 has no previous card, so head moves to 7 instead. The last
  // deletion looks for 5, runs from 7 to null and changes no link. In both real deletions the link
  // is changed before the card is released, as the new link is read from that card.
  support::expectMoves(
      {.program = "staffcards",
       .input = "7\nAl\nClerk\n8\nBo\nCook\n9\nCy\nChef\n7\n5\n8\n9\n5\n",
       .keys = "1114432225"},
      {
          {1, "insert()", pushed("7", "null")},
          {2, "insert()", pushed("8", "7")},
          {3, "insert()", pushed("9", "8")},
          // A search that finds the third card visits the first three; one
          // that finds nothing visits them all.
          {4, "search()", walked("void search(", {"9", "8", "7"})},
          {5, "search()", walked("void search(", {"9", "8", "7"})},
          {6, "display()", walked("void display(", {"9", "8", "7"})},
          {7,
           "deleteNode()",
           {step("null", "9"), step("9", "8"),
            at(remove, "previous->next = current->next;", "previous->next -> 7"),
            at(remove, "std::free(current);", "current -> 8 (released)"), stored("9")}},
          {8,
           "deleteNode()",
           {step("null", "9"), at(remove, "head = current->next;", "head -> 7"),
            at(remove, "std::free(current);", "current -> 9 (released)"), stored("7")}},
          {9, "deleteNode()", {step("null", "7"), step("7", "null"), stored("7")}},
      });
}

}  // namespace
