// staffroll: the employee list in-process, and the roster menu as a user
// meets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "console.h"
#include "dialogue.h"
#include "employee_list.h"
#include "inprocess.h"
#include "shown_moves.h"
#include "texts.h"

namespace {

using support::captureStdout;

// --- The list --------------------------------------------------------------

char* nameText(const char* text) {
  // Each text gets a heap block of its own, because the Employee that receives it owns it and
  // releaseNames frees the three names as separate blocks.
  char* name = static_cast<char*>(std::malloc(nameCapacity));
  // The copy is told the same capacity that was just allocated, so the two must change together.
  console::copyText(name, nameCapacity, text);
  return name;
}

// Names and age are fixed, so a test tells nodes apart by id, and by salary where two nodes share
// an id. The node owns its three name buffers, and the list function it is handed to takes over
// the node.
EmployeeNode* node(int id, float salary = 1.0F) {
  return newNode(Employee{id, nameText("First"), nameText("Middle"), nameText("Last"), 30, salary});
}

// The list is read through its own output: each id is followed by one space, so nodes 1 and 2 give
// "1 2 " and an empty list gives "". Expected texts in the tests therefore end in a space.
std::string ids(const EmployeeList& list) {
  return captureStdout([&] { displayIdList(&list); });
}

// Walks the list and checks the links agree: front and rear both null or
// both set, and following next from front ends at rear.
void expectWellLinked(const EmployeeList& list) {
  // With no front there is nothing to walk, and a rear that is still set would point to a node the
  // list no longer holds.
  if (list.front == nullptr) {
    EXPECT_EQ(list.rear, nullptr);
    return;
  }
  // The walk uses next alone and compares with rear only at the end, so a rear left behind by an
  // insertion or deletion shows up as a different node. It relies on the chain ending in null.
  const EmployeeNode* last = list.front;
  while (last->next != nullptr) {
    last = last->next;
  }
  // The pointers are compared rather than the ids, so two nodes with the same id cannot hide a
  // wrong rear.
  EXPECT_EQ(last, list.rear);
}

// Gives each test an empty list and, when it ends, checks the links and clears what is left. A
// test therefore need not release the nodes it linked, and every change it makes has its final
// links checked even if it only looks at the ids.
class EmployeeListTest : public testing::Test {
 protected:
  void SetUp() override { initList(&list); }
  void TearDown() override {
    // The links must be checked before clearList, which sets both ends to null and would wipe out
    // the evidence.
    expectWellLinked(list);
    clearList(&list);
    EXPECT_EQ(list.front, nullptr);
  }
  // Builds the list from ids, each linked at the rear.
  void fill(const std::vector<int>& values) {
    // Linking at the rear keeps the order of the vector, so {1, 2, 3} is listed as "1 2 3 ".
    for (int id : values) {
      insertRear(&list, node(id));
    }
  }
  EmployeeList list{};
};

// With front null, displaying, deleting and inserting after an id all find no match. None of them
// may write anything or set front.
TEST_F(EmployeeListTest, EmptyListWritesNothingAndIgnoresEveryId) {
  EXPECT_EQ(ids(list), "");
  EXPECT_EQ(captureStdout([&] { display(&list, 4); }), "");
  deleteNode(&list, 4);
  insertNext(&list, node(5), 4);  // no anchor: the node is released
  EXPECT_EQ(list.front, nullptr);
}

// The first node has to set both ends, whichever function links it. Each half then inserts at the
// opposite end, which only gives the right order if the first insertion left both links set.
TEST_F(EmployeeListTest, FirstNodeIsFrontAndRearWhicheverEndItGoesTo) {
  insertFront(&list, node(1));
  EXPECT_EQ(list.front, list.rear);
  insertRear(&list, node(2));
  EXPECT_EQ(ids(list), "1 2 ");
  // A cleared list must be usable again at once, without another initList from the caller.
  clearList(&list);
  insertRear(&list, node(3));
  EXPECT_EQ(list.front, list.rear);
  insertFront(&list, node(4));
  EXPECT_EQ(ids(list), "4 3 ");
  EXPECT_EQ(list.rear->employee.id, 3);
}

// The list grows as 7, then 3 7, then 3 5 7. The same sequence is played through the menu in the
// roster case of the same name.
TEST_F(EmployeeListTest, WorkedExampleSevenThreeFive) {
  insertRear(&list, node(7));
  insertFront(&list, node(3));
  insertNext(&list, node(5), 3);
  EXPECT_EQ(ids(list), "3 5 7 ");
  // 7 is the last node here, so its deletion must also move rear back to 5.
  deleteNode(&list, 7);
  EXPECT_EQ(ids(list), "3 5 ");
  EXPECT_EQ(list.rear->employee.id, 5);
}

// Inserting after 2 puts the new node at the end, so rear has to follow.
TEST_F(EmployeeListTest, InsertNextAfterTheLastNodeMovesRear) {
  fill({1, 2});
  insertNext(&list, node(3), 2);
  EXPECT_EQ(list.rear->employee.id, 3);
  // insertRear links through rear. Had rear stayed on 2, this call would replace the next link of
  // 2 and lose 3, giving "1 2 4 ".
  insertRear(&list, node(4));
  EXPECT_EQ(ids(list), "1 2 3 4 ");
}

// insertNext takes over the node even when it cannot link it, so the test keeps no pointer to it
// and has nothing to release.
TEST_F(EmployeeListTest, InsertNextWithAnUnknownAnchorLeavesTheList) {
  fill({1, 2});
  insertNext(&list, node(9), 8);
  EXPECT_EQ(ids(list), "1 2 ");
}

// Ids need not be unique. Searches start at the front and stop at the first match, so of the two
// nodes with id 4 the one with salary 1 is found first, and 6 goes directly after it.
TEST_F(EmployeeListTest, DuplicateIdsAreReachedNearestTheFrontFirst) {
  insertRear(&list, node(4, 1.0F));
  insertRear(&list, node(4, 2.0F));
  insertNext(&list, node(6), 4);
  EXPECT_EQ(ids(list), "4 6 4 ");
  EXPECT_NE(captureStdout([&] { display(&list, 4); }).find("Salary: 1.000000"), std::string::npos);
  // Only the first match goes. The salary shown next proves which of the two was removed, which
  // the ids alone could not.
  deleteNode(&list, 4);
  EXPECT_EQ(ids(list), "6 4 ");
  EXPECT_NE(captureStdout([&] { display(&list, 4); }).find("Salary: 2.000000"), std::string::npos);
}

// One deletion: the ids in the list from front to rear, the id to delete, and the text
// displayIdList should then write, with its trailing space.
struct DeleteCase {
  const char* name;
  std::vector<int> before;
  int id;
  const char* after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages instead
// of the raw bytes of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture, so these cases also get its setup and its link
// check. WithParamInterface is used because EmployeeListTest already derives from testing::Test,
// and TestWithParam would bring in a second such base.
class DeleteNode : public EmployeeListTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteNode, UnlinksTheFirstMatchAndKeepsTheLinks) {
  fill(GetParam().before);
  deleteNode(&list, GetParam().id);
  EXPECT_EQ(ids(list), GetParam().after);
  insertRear(&list, node(9));  // the rear link must still be right
  // If rear still pointed to the removed node, 9 would not be reachable from front. For "Last" the
  // expected text is "1 2 " plus "9 ", so "1 2 9 "; for "Only" the list is empty before the
  // insertion and gives "9 ".
  EXPECT_EQ(ids(list), std::string(GetParam().after) + "9 ");
}

// The cases cover the places where different links change: a sole node resets both ends, the first
// moves front, the last moves rear, and a middle one joins its neighbours. A missing id changes
// nothing, and a negative id is matched like the others.
INSTANTIATE_TEST_SUITE_P(EmployeeList, DeleteNode,
                         testing::Values(DeleteCase{"Only", {1}, 1, ""},
                                         DeleteCase{"First", {1, 2, 3}, 1, "2 3 "},
                                         DeleteCase{"Last", {1, 2, 3}, 3, "1 2 "},
                                         DeleteCase{"Middle", {1, 2, 3}, 2, "1 3 "},
                                         DeleteCase{"Missing", {1, 2}, 5, "1 2 "},
                                         DeleteCase{"Negative", {-3, 2}, -3, "2 "}),
                         support::CaseName());

// The second employee has a negative id and age 0, which must be printed as plain values and not
// treated as absent. The listing at the end shows that displaying leaves the list alone.
TEST_F(EmployeeListTest, DisplayWritesTheSixFieldsInSinglePrecision) {
  insertRear(&list,
             newNode(Employee{5, nameText("Ann"), nameText("B"), nameText("Cole"), 41, 99.99F}));
  insertRear(&list, newNode(Employee{-6, nameText("D"), nameText("E"), nameText("F"), 0, 250.0F}));
  // Salary is a float: the value nearest to 99.99 is about 99.989998, and six decimals make the
  // difference visible. 250 is exact and prints as 250.000000.
  EXPECT_EQ(captureStdout([&] { display(&list, 5); }),
            "\nEmployee ID: 5\nFirst Name: Ann\nMiddle Name: B\nLast Name: Cole\nAge: 41"
            "\nSalary: 99.989998");
  EXPECT_EQ(captureStdout([&] { display(&list, -6); }),
            "\nEmployee ID: -6\nFirst Name: D\nMiddle Name: E\nLast Name: F\nAge: 0"
            "\nSalary: 250.000000");
  EXPECT_EQ(ids(list), "5 -6 ");
}

TEST(EmployeeListMemory, NewNodeGivesNullWhenNoMemoryIsLeft) {
  // The names are allocated before the refusal starts, so that newNode's own allocation is the one
  // that fails.
  Employee employee{1, nameText("a"), nameText("b"), nameText("c"), 1, 1.0F};
  {
    // The inner block ends the refusal as soon as newNode has been tried.
    support::AllocationFailure noMemory;
    EXPECT_EQ(newNode(employee), nullptr);
  }
  releaseNames(&employee);  // the texts stayed the caller's
}

TEST(EmployeeListMemory, ReleaseNamesFreesTheThreeTextsAndClearsTheirLinks) {
  Employee employee{1, nameText("a"), nameText("b"), nameText("c"), 1, 1.0F};
  // The count starts after the three names exist, so freeing them shows as -3 and not as 0.
  const support::LiveBlocks blocks;
  releaseNames(&employee);
  EXPECT_EQ(blocks.change(), -3);
  // releaseNames gets the address of the Employee, so the caller's own pointers become null and do
  // not dangle.
  EXPECT_EQ(employee.firstName, nullptr);
  EXPECT_EQ(employee.middleName, nullptr);
  EXPECT_EQ(employee.lastName, nullptr);
}

// --- The roster menu as a user meets it ------------------------------------

const std::string kInsert = texts::staffroll::fieldPrompts + texts::staffroll::modeMenu;

// One whole run of the program: what it reads as input, the key pressed at its final wait, the
// complete output expected, and the exit status. The status is the code of that key, so 'a' gives
// 97 and 'A' gives 65.
struct RosterCase {
  const char* name;
  std::string input;
  std::string keys;
  std::string out;
  int status;
};

void PrintTo(const RosterCase& c, std::ostream* os) { *os << c.name; }

class Roster : public testing::TestWithParam<RosterCase> {};

// The output is compared as a whole, so prompts, listings and their order all count, not just the
// employee data.
TEST_P(Roster, Dialogue) {
  const RosterCase& c = GetParam();
  // The final key is not echoed.
  dialogue::expectDialogue({.name = c.name,
                            .run = {.program = "staffroll", .input = c.input, .keys = c.keys},
                            .out = c.out,
                            .status = c.status,
                            .tty = ""});
}

// At the menu 1 deletes, 2 inserts, 3 displays, 4 lists, and 0, 5 or -1 leaves. After the six
// fields, mode 0 links at the front, 1 at the rear, 2 after an id asked for next, and 3 drops the
// employee. The pass text is expected once per showing of the menu, so an input of "4\n0\n" on an
// empty list gives it twice. In EmptyListWritesNoIds the new employee 1 is to go after id 1, but
// it is not yet in the list and so cannot be its own anchor.
INSTANTIATE_TEST_SUITE_P(
    Staffroll, Roster,
    testing::Values(
        RosterCase{"ZeroLeavesAndTheKeyIsTheStatus", "0\n", "a", texts::staffroll::pass, 97},
        RosterCase{"FiveLeaves", "5\n", "b", texts::staffroll::pass, 98},
        RosterCase{"MinusOneLeaves", "-1\n", "A", texts::staffroll::pass, 65},
        RosterCase{"WorkedExampleSevenThreeFive",
                   "2\n7\nAda\nB\nC\n30\n250\n1\n"
                   "2\n3\nDee\nE\nF\n40\n99.99\n0\n"
                   "2\n5\nGus\nH\nI\n50\n1\n2\n3\n"
                   "1\n7\n4\n0\n",
                   "x",
                   texts::staffroll::pass + kInsert + "\n7 " + texts::staffroll::pass + kInsert +
                       "\n3 7 " + texts::staffroll::pass + kInsert +
                       "After which employee ID: \n3 5 7 " + texts::staffroll::pass +
                       "Delete which employee ID: 3 5 " + texts::staffroll::pass + "3 5 " +
                       texts::staffroll::pass,
                   'x'},
        RosterCase{
            "ModeThreeDropsTheEmployee", "2\n7 A B C 30 250 3\n4\n0\n", "q",
            texts::staffroll::pass + kInsert + texts::staffroll::pass + texts::staffroll::pass,
            'q'},
        RosterCase{"UnknownAnchorLinksNothingAndSaysNothing",
                   "2\n7 A B C 30 250 1\n2\n9 D E F 1 1 2 8\n4\n0\n", "q",
                   texts::staffroll::pass + kInsert + "\n7 " + texts::staffroll::pass + kInsert +
                       "After which employee ID: \n7 " + texts::staffroll::pass + "7 " +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"EmptyListWritesNoIds", "1\n4\n4\n2\n1 A B C 1 1 2 1\n0\n", "q",
                   texts::staffroll::pass + "Delete which employee ID: " + texts::staffroll::pass +
                       texts::staffroll::pass + kInsert + "After which employee ID: \n" +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{
            "DisplayShowsTheFieldsOrNothing", "2\n3 Dee E F 40 99.99 1\n3\n3\n3\n8\n0\n", "q",
            texts::staffroll::pass + kInsert + "\n3 " + texts::staffroll::pass +
                "Display which Employee ID: " +
                "\nEmployee ID: 3\nFirst Name: Dee\nMiddle Name: E\nLast Name: F\nAge: 40"
                "\nSalary: 99.989998" +
                texts::staffroll::pass + "Display which Employee ID: " + texts::staffroll::pass,
            'q'},
        RosterCase{"AllFieldsOnOneLine", "2\n7 Alpha Beta Gamma 30 250 1\n3 7\n0\n", "q",
                   texts::staffroll::pass + kInsert + "\n7 " + texts::staffroll::pass +
                       "Display which Employee ID: " +
                       "\nEmployee ID: 7\nFirst Name: Alpha\nMiddle Name: Beta\nLast Name: Gamma"
                       "\nAge: 30\nSalary: 250.000000" +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"FirstNameAsTwoWordsIsSplit", "2\n1\nAlpha Beta\nGamma\n20\n3.5\n0\n3\n1\n0\n",
                   "q",
                   texts::staffroll::pass + kInsert + "\n1 " + texts::staffroll::pass +
                       "Display which Employee ID: " +
                       "\nEmployee ID: 1\nFirst Name: Alpha\nMiddle Name: Beta\nLast Name: Gamma"
                       "\nAge: 20\nSalary: 3.500000" +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"LongNameIsCutToNineteen", "2\n1 Abcdefghijklmnopqrstuvwxyz B C 2 3 0\n3 1\n0\n",
                   "q",
                   texts::staffroll::pass + kInsert + "\n1 " + texts::staffroll::pass +
                       "Display which Employee ID: " +
                       "\nEmployee ID: 1\nFirst Name: Abcdefghijklmnopqrs\nMiddle Name: B"
                       "\nLast Name: C\nAge: 2\nSalary: 3.000000" +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"NotANumberAtTheMenuAsksAgain", "x\n4\n0\n", "q",
                   texts::staffroll::pass + texts::numberExpected + texts::staffroll::optionAgain +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"NotANumberForTheSalaryAsksForItAgain", "2\n7 A B C 30 abc\n2.5 1\n0\n", "q",
                   texts::staffroll::pass + texts::staffroll::fieldPrompts + texts::numberExpected +
                       "Employee Salary: " + texts::staffroll::modeMenu + "\n7 " +
                       texts::staffroll::pass,
                   'q'},
        RosterCase{"EndOfInputInTheMiddleOfAnEmployeeLeaves", "2\n7 Alpha", "e",
                   texts::staffroll::pass + "Employee ID: First Name: Middle Name: ", 'e'},
        RosterCase{"EndOfInputAtTheAnchorLeaves", "2\n7 A B C 1 1 2", "e",
                   texts::staffroll::pass + kInsert + "After which employee ID: ", 'e'}),
    support::CaseName());

// Without a terminal there is no key to take the status from, so the program ends with 0 instead
// of waiting.
TEST(StaffrollTerminal, WithoutATerminalTheFinalWaitGivesStatusZero) {
  const dialogue::Run run{.program = "staffroll", .input = "4\n0\n", .terminal = false};
  const dialogue::Outcome outcome = dialogue::run(run);
  // Option 4 on the empty list writes nothing, so the two showings of the menu stand side by side.
  EXPECT_EQ(outcome.out, texts::staffroll::pass + texts::staffroll::pass)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0);
}

TEST(StaffrollTerminal, PromptIsShownBeforeTheProgramWaitsForInput) {
  // The input stays open, so the program really blocks on reading. A prompt still held in an
  // output buffer would then never arrive, and the wait for it would fail.
  dialogue::Session session({.program = "staffroll", .closeInput = false});
  EXPECT_TRUE(session.waitForOutput("Option= "));
  session.send("2\n");
  EXPECT_TRUE(session.waitForOutput("Employee ID: "));
  // These are all six fields, salary included. The trailing blank ends the salary's digits;
  // without it the reader could not tell that the number is complete. The 1 sent later answers the
  // mode menu, and the 0 after it leaves.
  session.send("1 A B C 1 1 ");
  EXPECT_TRUE(session.waitForOutput("Employee Salary: "));
  session.send("1\n0\n0\n");
  session.closeInput();
  // The key comes through the terminal and not through the input, so it can still be pressed after
  // the input is closed.
  EXPECT_TRUE(session.pressKey('k'));
  EXPECT_EQ(session.finish().status, 'k');
}

// Out of memory in a real process: the preloaded allocator lets every
// allocation but the last ones of the run succeed. Two insertions make seven
// allocations each (a scratch and a kept buffer per name, then the node); the
// second one's node, then also its last name's kept buffer, then also that
// name's scratch buffer get no memory.
struct RefusalCase {
  const char* name;
  // Counted back from the end of the run: 1 refuses only the last allocation, 3 the last three.
  long refused;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RosterOutOfMemory : public testing::TestWithParam<RefusalCase> {};

TEST_P(RosterOutOfMemory, DropsTheInsertionWithANoticeAndKeepsTheList) {
  // The test depends on replacing the allocator of a separate process, so it is skipped where that
  // cannot be done.
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  // Employee 1 is linked at the rear and should survive. Employee 2 is the one refused, then 4
  // lists the ids and 0 leaves.
  const std::string input = "2\n1 A B C 1 1 1\n2\n2 D E F 2 2 1\n4\n0\n";
  const dialogue::Run run{.program = "staffroll", .input = input, .keys = "q"};
  long total = 0;
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, GetParam().refused, total);
  // The two insertions alone make 2 x 7 = 14 allocations. A larger total confirms that the run was
  // really counted before its output is judged.
  ASSERT_GT(total, 14);
  // The three cases expect the same text. Even when a name buffer is refused, the remaining fields
  // and the mode are still asked for before the notice, so the input stays in step and the
  // following 4 is read as a menu option. The "1 " it lists shows that the first node was kept.
  EXPECT_EQ(outcome.out, texts::staffroll::pass + kInsert + "\n1 " + texts::staffroll::pass +
                             kInsert + "\nOut of memory: the employee was not inserted." +
                             texts::staffroll::pass + "1 " + texts::staffroll::pass)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 'q');
}

INSTANTIATE_TEST_SUITE_P(Staffroll, RosterOutOfMemory,
                         testing::Values(RefusalCase{"TheNode", 1},
                                         RefusalCase{"TheLastNameAndTheNode", 2},
                                         RefusalCase{"TheLastNamesScratchAndAllAfter", 3}),
                         support::CaseName());

// --- The moves of each operation (--show=moves, --record=moves) ------------

// A session through every operation, each step with the moves its
// operations make; after each insertion and deletion the menu lists the
// ids, so the step ends with displayIdList's walk.
TEST(EmployeeMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  // The moves are tied to the text of this source file: each names a function, or an earlier line
  // in it, then the line that makes the move. Rewording one of those lines in employee_list.cpp
  // means changing its text here as well.
  const support::MovesIn at("staffroll/employee_list.cpp");
  // The two moves that begin each insertion: the allocation and the clearing of next. They come
  // before the search for an anchor, because the node exists before insertNext is called.
  const auto made = [&at](const std::string& id) {
    return std::vector<support::Move>{
        at("EmployeeNode* newNode(",
           "auto* node = static_cast<EmployeeNode*>(std::malloc(sizeof(EmployeeNode)));",
           "node -> " + id + " (new)"),
        at("EmployeeNode* newNode(", "node->next = nullptr;", "node->next -> null")};
  };
  // The walk of displayIdList over the ids given, "5 (new)" for a node new
  // in the step.
  const auto listed = [&at](std::initializer_list<const char*> ids) {
    // One loop header both starts and advances the cursor, so the same line is passed to walk as
    // the first and as the repeated step. findNode below does this on two separate lines.
    const char* loop =
        "for (const EmployeeNode* node = list->front; node != nullptr; node = node->next) {";
    return at.walk("void displayIdList(", loop, loop, "node", {ids.begin(), ids.end()});
  };
  const char* find = "EmployeeNode* findNode(";
  // The ids are the nodes visited, in order. A successful search ends on the match; one without a
  // match ends with "null", as in {"5", "null"}.
  const auto found = [&at, find](std::initializer_list<const char*> ids) {
    return at.walk(find, "EmployeeNode* node = list->front;", "node = node->next;", "node",
                   {ids.begin(), ids.end()});
  };
  const char* init = "void initList(";
  const char* front = "void insertFront(";
  const char* rear = "void insertRear(";
  const char* next = "void insertNext(";
  const char* remove = "void deleteNode(";
  const char* clear = "void clearList(";
  // deleteNode, insertNext with no anchor, and clearList all end a node through releaseNode, so
  // they share this move.
  const auto released = [&at](const std::string& id) {
    return at("void releaseNode(", "std::free(node);", "node -> " + id + " (released)");
  };
  // One step of deleteNode's search, which keeps the node before the current one so that it can be
  // unlinked. A null before means the first node, reached by the starting line; otherwise the
  // advancing line made the move. walked("3", "7") expects "before -> 3  node -> 7".
  const auto walked = [&at, remove](const char* before, const char* node) {
    return at(
        remove,
        std::string(before) == "null" ? "EmployeeNode* node = list->front;" : "node = node->next;",
        std::string("before -> ") + before + "  node -> " + node);
  };

  // The numbered steps follow the input, and each starts from the list the previous one left: 7,
  // then 3 7, 3 7 5 and 3 7 5 9. Two displays change nothing, and deleting 7, 9 and 3 leaves 5.
  // Employee 4 finds no anchor 8, option 4 lists 5, and leaving clears the list. An id carries
  // "(new)" only in the step that made its node, so a new or moved step changes the expected text
  // of those after it.
  support::expectMoves(
      {.program = "staffroll",
       .input = "2\n7 Ada B Cole 30 99.99\n1\n"
                "2\n3 Bo C Dee 20 10\n0\n"
                "2\n5 Cy D Eve 40 5\n2\n7\n"
                "2\n9 Di E Fox 50 1\n1\n"
                "3\n5\n3\n8\n"
                "1\n7\n1\n9\n1\n3\n"
                "2\n4 Ed F Gee 60 2\n2\n8\n"
                "4\n0\n",
       .keys = "a"},
      {
          // The list starts empty (initList, before the menu).
          {1, "insertRear()",
           support::joined({{at(init, "list->front = nullptr;", "list->front -> null"),
                             at(init, "list->rear = nullptr;", "list->rear -> null")},
                            made("7"),
                            {at(rear, "list->front = node;", "list->front -> 7 (new)"),
                             at(rear, "list->rear = node;", "list->rear -> 7 (new)")},
                            listed({"7 (new)"})})},
          {2, "insertFront()",
           support::joined(
               {made("3"),
                {at(front, "node->next = list->front;", "node->next -> 7"),
                 at("node->next = list->front;", "list->front = node;", "list->front -> 3 (new)")},
                listed({"3 (new)", "7"})})},
          // After 7, the last node: rear moves to the new node.
          {3, "insertNext()",
           support::joined({made("5"),
                            found({"3", "7"}),
                            {at(next, "EmployeeNode* anchor = findNode(list, id);", "anchor -> 7"),
                             at(next, "node->next = anchor->next;", "node->next -> null"),
                             at(next, "anchor->next = node;", "anchor->next -> 5 (new)"),
                             at(next, "list->rear = node;", "list->rear -> 5 (new)")},
                            listed({"3", "7", "5 (new)"})})},
          {4, "insertRear()",
           support::joined(
               {made("9"),
                {at(rear, "list->rear->next = node;", "list->rear->next -> 9 (new)"),
                 at("list->rear->next = node;", "list->rear = node;", "list->rear -> 9 (new)")},
                listed({"3", "7", "5", "9 (new)"})})},
          // A search that finds the third node visits the first three; one
          // that finds nothing visits them all and ends on null.
          {5, "display()", found({"3", "7", "5"})},
          {6, "display()", found({"3", "7", "5", "9", "null"})},
          // 7, in the middle: its neighbours are joined.
          {7, "deleteNode()",
           support::joined(
               {{walked("null", "3"), walked("3", "7"),
                 at(remove, "before->next = node->next;", "before->next -> 5"), released("7")},
                listed({"3", "5", "9"})})},
          // 9, the last: the node before it becomes rear.
          {8, "deleteNode()",
           support::joined({{walked("null", "3"), walked("3", "5"), walked("5", "9"),
                             at(remove, "before->next = node->next;", "before->next -> null"),
                             at(remove, "list->rear = before;", "list->rear -> 5"), released("9")},
                            listed({"3", "5"})})},
          {9, "deleteNode()",
           support::joined(
               {{walked("null", "3"), at(remove, "list->front = node->next;", "list->front -> 5"),
                 released("3")},
                listed({"5"})})},
          // After an id no node holds: the new node, which no step ever
          // drew, is released unlinked.
          {10, "insertNext()",
           support::joined(
               {made("?"),
                found({"5", "null"}),
                {at(next, "EmployeeNode* anchor = findNode(list, id);", "anchor -> null"),
                 released("?")},
                listed({"5"})})},
          {11, "displayIdList()", listed({"5"})},
          // Each node's next is read before the node is released.
          {12,
           "clearList()",
           {at(clear, "EmployeeNode* node = list->front;", "node -> 5"), released("5"),
            at(clear, "node = following;", "node -> null"),
            at(init, "list->front = nullptr;", "list->front -> null"),
            at(init, "list->rear = nullptr;", "list->rear -> null")}},
      });
}

}  // namespace
