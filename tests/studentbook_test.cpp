// studentbook: the student list in-process, and the menu with its key pause
// as a user meets it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "shown_moves.h"
#include "student_list.h"
#include "texts.h"

namespace {

using support::captureStdout;
using support::feedInput;

// --- The list --------------------------------------------------------------

struct Student {
  int Sid;
  // Each name used here is a string literal, so the pointer stays good for the whole run and
  // copying a Student needs no care about ownership.
  const char* Name;
  int Sem;
};

// The id, the letter and the semester of these three agree with their place in ABC, so a lost,
// doubled or misplaced record shows at a glance in the printed list.
const Student A{1, "A", 1};
const Student B{2, "B", 2};
const Student C{3, "C", 3};
const std::vector<Student> ABC{A, B, C};

// What Display writes for ABC, down to the line end. The cases below also use it as the expected
// list after an operation that must change nothing.
const std::string ShownABC = "Start->[1,A,1]->[2,B,2]->[3,C,3]->Null\n";
// Display's own text for a null first link. It ends in a newline and has no exclamation marks,
// unlike NoList below, which SrchUpdate writes; the two are not interchangeable.
const std::string ShownEmpty = "Empty List\n";

// These messages are compared character by character, so the leading blank, the double blank in
// AtPos and the number of exclamation marks all matter. None ends in a newline.
const std::string Front = " Node has been inserted at Front Successfully !!";
const std::string Back = " Node has been inserted at Back Successfully !!";
const std::string AtPos = " Node has been inserted at given Position  Successfully !!";
const std::string BadPos = " Invalid Position !!!";
// An empty list is reported differently by the two operations that look for an id: deletion writes
// Underflow, search writes NoList. On a list with records both write BadId when the id is missing.
const std::string Underflow = " Underflow!!!";
const std::string BadId = " Invalid Student Id !!!";
const std::string NoList = " Empty List !!";

// Builds a list in the order given, each record linked at the back.
StudNode* Build(const std::vector<Student>& students) {
  // The first InsBack turns the null link into a real one, so the result has to be stored on each
  // round. The caller owns the finished list; the tests hand it to the fixture's Start.
  StudNode* Start = nullptr;
  // Insertions at the back of a non-empty list write a message. Capturing and dropping it here
  // keeps the set-up out of the output a test examines.
  captureStdout([&] {
    for (const Student& s : students) {
      Start = InsBack(Start, s.Sid, s.Name, s.Sem);
    }
  });
  return Start;
}

// Takes the list as Display prints it, which is how these tests look at the links. A null Start is
// allowed and gives ShownEmpty.
std::string Shown(const StudNode* Start) {
  return captureStdout([&] { Display(Start); });
}

// The run-together words are part of the expected text. The message ends in a newline, so in the
// update tests anything reported while the new values are read follows on a fresh line.
std::string Found(int Sid) {
  return " Node with Student Id " + std::to_string(Sid) +
         " found inthe List !\n Read the New Id,Name and Sem forthe Student\n";
}

// Holds one list per test in Start. A test that changes the list has to put the returned first
// link back there, since that is the link the next operation and the final release work from.
class StudentList : public testing::Test {
 protected:
  // Runs after a failed expectation as well, so a failing test still releases its list. Start may
  // be null here, as after the cases that begin and end with an empty list.
  void TearDown() override { FreeList(Start); }
  // Runs an operation that returns the new first link, keeps that link and
  // returns what the operation wrote.
  std::string Run(const std::function<StudNode*(StudNode*)>& op) {
    // Start is assigned inside the capture, so one call yields both results: the new first link in
    // the fixture and the text as return value. An operation that fails must therefore return the
    // link it was given, or the list would be lost to the test.
    return captureStdout([&] { Start = op(Start); });
  }
  // Null stands for the empty list, so a test that builds nothing starts from one.
  StudNode* Start = nullptr;
};

TEST_F(StudentList, DisplayWritesEveryRecordInOrder) {
  Start = Build({{7, "abc", 2}, {9, "xyz", 4}});
  EXPECT_EQ(Shown(Start), "Start->[7,abc,2]->[9,xyz,4]->Null\n");
  // The first list is released by hand because Start is about to be overwritten, and TearDown
  // frees just the list Start holds at the end.
  FreeList(Start);
  // Negative ids and semesters are ordinary values to the list and are printed with their sign.
  Start = Build({{-3, "neg", -1}});
  EXPECT_EQ(Shown(Start), "Start->[-3,neg,-1]->Null\n");
  EXPECT_EQ(Shown(nullptr), ShownEmpty);
}

// Picks which insertion function a case calls.
enum class Ins { AtFront, AtBack, Position };

struct InsertCase {
  const char* name;
  std::vector<Student> before;
  Ins op;
  // Read for Ins::Position alone; the cases for the front and the back carry a 0 that goes
  // nowhere.
  int Pos;
  // The operation's message, kept apart from the list printed afterwards. An empty string means
  // that the insertion must succeed without a word.
  std::string written;
  std::string after;
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the same namespace as
// the type. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

// Joins the list fixture with the parameter access, so a case has both Start and GetParam(). The
// same pairing is used for the other tables of list cases.
class Insert : public StudentList, public testing::WithParamInterface<InsertCase> {};

// The new record is (9, N, 9).
TEST_P(Insert, LinksTheRecordAndSaysSo) {
  const InsertCase& c = GetParam();
  Start = Build(c.before);
  const std::string written = Run([&](StudNode* S) {
    // The Position case breaks out to the return below the switch, so the lambda returns a link on
    // every path without needing a default label.
    switch (c.op) {
      case Ins::AtFront:
        return InsFront(S, 9, "N", 9);
      case Ins::AtBack:
        return InsBack(S, 9, "N", 9);
      case Ins::Position:
        break;
    }
    return InsPos(S, 9, "N", 9, c.Pos);
  });
  EXPECT_EQ(written, c.written);
  EXPECT_EQ(Shown(Start), c.after);
}

// Positions count from 1, and on a list with records the last one accepted equals the number of
// records: with three, 3 puts the new record before the last and 4 is refused, so a position
// cannot append. On an empty list 1 is accepted. Position 1 and the back of an empty list succeed
// silently, while the front reports itself even on an empty list. The INT_MIN and INT_MAX cases
// hold the refusal at both ends of the range.
INSTANTIATE_TEST_SUITE_P(
    StudentList, Insert,
    testing::Values(
        InsertCase{"FrontOnEmpty", {}, Ins::AtFront, 0, Front, "Start->[9,N,9]->Null\n"},
        InsertCase{"FrontOnABC", ABC, Ins::AtFront, 0, Front,
                   "Start->[9,N,9]->[1,A,1]->[2,B,2]->[3,C,3]->Null\n"},
        InsertCase{"BackOnEmptySaysNothing", {}, Ins::AtBack, 0, "", "Start->[9,N,9]->Null\n"},
        InsertCase{"BackOnABC", ABC, Ins::AtBack, 0, Back,
                   "Start->[1,A,1]->[2,B,2]->[3,C,3]->[9,N,9]->Null\n"},
        InsertCase{"PosOneOnEmptySaysNothing", {}, Ins::Position, 1, "", "Start->[9,N,9]->Null\n"},
        InsertCase{"PosOneOnABCSaysNothing", ABC, Ins::Position, 1, "",
                   "Start->[9,N,9]->[1,A,1]->[2,B,2]->[3,C,3]->Null\n"},
        InsertCase{"PosTwoOnABC", ABC, Ins::Position, 2, AtPos,
                   "Start->[1,A,1]->[9,N,9]->[2,B,2]->[3,C,3]->Null\n"},
        InsertCase{"PosThreeOnABCGoesBeforeTheLast", ABC, Ins::Position, 3, AtPos,
                   "Start->[1,A,1]->[2,B,2]->[9,N,9]->[3,C,3]->Null\n"},
        InsertCase{"PosTwoOfTwo",
                   {A, B},
                   Ins::Position,
                   2,
                   AtPos,
                   "Start->[1,A,1]->[9,N,9]->[2,B,2]->Null\n"},
        InsertCase{"PosFourOnABCIsOnePastTheEnd", ABC, Ins::Position, 4, BadPos, ShownABC},
        InsertCase{"PosFiveOnABC", ABC, Ins::Position, 5, BadPos, ShownABC},
        InsertCase{"PosZeroOnABC", ABC, Ins::Position, 0, BadPos, ShownABC},
        InsertCase{"PosMinusOneOnABC", ABC, Ins::Position, -1, BadPos, ShownABC},
        InsertCase{"PosLowestOnABC", ABC, Ins::Position, INT_MIN, BadPos, ShownABC},
        InsertCase{"PosHighestOnABC", ABC, Ins::Position, INT_MAX, BadPos, ShownABC},
        InsertCase{"PosTwoOnOne", {A}, Ins::Position, 2, BadPos, "Start->[1,A,1]->Null\n"},
        InsertCase{"PosTwoOnEmpty", {}, Ins::Position, 2, BadPos, ShownEmpty},
        InsertCase{"PosZeroOnEmpty", {}, Ins::Position, 0, BadPos, ShownEmpty},
        InsertCase{"PosMinusOneOnEmpty", {}, Ins::Position, -1, BadPos, ShownEmpty}),
    support::CaseName());

// The failures each operation reports, and the list it leaves.
struct FailureCase {
  const char* name;
  std::vector<Student> before;
  // Takes the current first link and returns the new one, the shape that Run expects. The
  // arguments of the call are fixed in the small functions below.
  std::function<StudNode*(StudNode*)> op;
  // Chooses whether the operation runs with allocations refused, and is at the same time the
  // expected answer to whether a refusal took place.
  bool noMemory;
  std::string written;
  std::string after;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failure : public StudentList, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, WritesItsMessageAndLeavesTheList) {
  const FailureCase& c = GetParam();
  // The list is built before allocations are refused; otherwise the records the case starts from
  // could not be made.
  Start = Build(c.before);
  // Declared outside the lambda because the object that counts refusals is gone by the time the
  // count is checked. It stays 0 when the case does not refuse memory.
  std::size_t refused = 0;
  const std::string written = Run([&](StudNode* S) {
    if (!c.noMemory) {
      return c.op(S);
    }
    // Lives just for the one operation. It ends with the lambda, so the printing of the list
    // further down is not affected, and its count has to be fetched before the return.
    support::AllocationFailure noMemory;
    StudNode* result = c.op(S);
    refused = noMemory.refused();
    return result;
  });
  EXPECT_EQ(written, c.written);
  EXPECT_EQ(Shown(Start), c.after);
  // Shows that the operation really asked for memory and was turned down. Without this check a
  // memory case could match its expected text without having met the failure it is about.
  EXPECT_EQ(refused > 0, c.noMemory);
}

// Id 9 is not in ABC, whose ids are 1 to 3, so deletion and search both miss. The search needs no
// input fed, because new values are asked for after a match.
StudNode* Delete9(StudNode* S) { return DelNode(S, 9); }
StudNode* Search9(StudNode* S) { return SrchUpdate(S, 9); }
StudNode* Front9(StudNode* S) { return InsFront(S, 9, "N", 9); }
StudNode* Back9(StudNode* S) { return InsBack(S, 9, "N", 9); }
StudNode* Pos2(StudNode* S) { return InsPos(S, 9, "N", 9, 2); }
// Position 0 is invalid, and the table pairs it with refused memory, so two failures compete and
// the message tells which check comes first.
StudNode* Pos0(StudNode* S) { return InsPos(S, 9, "N", 9, 0); }
StudNode* Pos1(StudNode* S) { return InsPos(S, 9, "N", 9, 1); }

// With memory refused, position 0 reports the overflow and not the invalid position: the new
// record is allocated before the position is examined. In the memory cases the list must come back
// as it was, and an empty one must stay empty.
INSTANTIATE_TEST_SUITE_P(
    StudentList, Failure,
    testing::Values(
        FailureCase{"DeleteFromEmpty", {}, Delete9, false, Underflow, ShownEmpty},
        FailureCase{"DeleteUnknownId", ABC, Delete9, false, BadId, ShownABC},
        FailureCase{"SearchEmpty", {}, Search9, false, NoList, ShownEmpty},
        FailureCase{"SearchUnknownId", ABC, Search9, false, BadId, ShownABC},
        FailureCase{
            "FrontNoMemoryOnEmpty", {}, Front9, true, texts::studentbook::overflow, ShownEmpty},
        FailureCase{"FrontNoMemory", ABC, Front9, true, texts::studentbook::overflow, ShownABC},
        FailureCase{
            "BackNoMemoryOnEmpty", {}, Back9, true, texts::studentbook::overflow, ShownEmpty},
        FailureCase{"BackNoMemory", ABC, Back9, true, texts::studentbook::overflow, ShownABC},
        FailureCase{"PosNoMemory", ABC, Pos2, true, texts::studentbook::overflow, ShownABC},
        FailureCase{"PosNoMemoryLooksNotAtAnInvalidPos", ABC, Pos0, true,
                    texts::studentbook::overflow, ShownABC},
        FailureCase{
            "PosOneNoMemoryOnEmpty", {}, Pos1, true, texts::studentbook::overflow, ShownEmpty}),
    support::CaseName());

// Has no field for a message, since a successful deletion writes nothing; the test checks for the
// empty string.
struct DeleteCase {
  const char* name;
  std::vector<Student> before;
  int Sid;
  std::string after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class Delete : public StudentList, public testing::WithParamInterface<DeleteCase> {};

// After the deletion a record linked at the back must follow the last one
// left, so the links are checked too.
TEST_P(Delete, UnlinksTheRecordSilently) {
  const DeleteCase& c = GetParam();
  Start = Build(c.before);
  EXPECT_EQ(Run([&](StudNode* S) { return DelNode(S, c.Sid); }), "");
  EXPECT_EQ(Shown(Start), c.after);
  captureStdout([&] { Start = InsBack(Start, 9, "N", 9); });
  // The expected list is derived from c.after by cutting its last five characters, "Null\n", and
  // adding the new record. For example "Start->[2,B,2]->Null\n" becomes
  // "Start->[2,B,2]->[9,N,9]->Null\n". The text for an empty list has no such ending, so that case
  // is spelled out.
  const std::string withBack = c.after == ShownEmpty
                                   ? "Start->[9,N,9]->Null\n"
                                   : c.after.substr(0, c.after.size() - 5) + "[9,N,9]->Null\n";
  EXPECT_EQ(Shown(Start), withBack);
}

// Two ways of unlinking are covered. Only, First and NegativeId remove the front record, so the
// first link itself changes; Middle and LastLeavesItsPredecessorLast leave it alone and change the
// link of the record before.
INSTANTIATE_TEST_SUITE_P(
    StudentList, Delete,
    testing::Values(DeleteCase{"Only", {A}, 1, ShownEmpty},
                    DeleteCase{"First", ABC, 1, "Start->[2,B,2]->[3,C,3]->Null\n"},
                    DeleteCase{"Middle", ABC, 2, "Start->[1,A,1]->[3,C,3]->Null\n"},
                    DeleteCase{"LastLeavesItsPredecessorLast", ABC, 3,
                               "Start->[1,A,1]->[2,B,2]->Null\n"},
                    DeleteCase{"NegativeId", {{-4, "M", 1}, B}, -4, "Start->[2,B,2]->Null\n"}),
    support::CaseName());

TEST_F(StudentList, SameIdIsReachedNearestTheFrontFirst) {
  // Ids need not be unique. The two records with id 5 have different names, so the printed list
  // tells which of them an operation reached.
  Start = Build({{5, "first", 1}, {6, "x", 2}, {5, "second", 3}});
  // The update gives the record id 5 again, so two records still share it when the deletions
  // start. The first deletion takes the updated one at the front, the second takes the one at the
  // back, and the third finds none and reports BadId.
  feedInput("5 updated 4\n");
  EXPECT_EQ(Run([](StudNode* S) { return SrchUpdate(S, 5); }), Found(5));
  EXPECT_EQ(Shown(Start), "Start->[5,updated,4]->[6,x,2]->[5,second,3]->Null\n");
  EXPECT_EQ(Run([](StudNode* S) { return DelNode(S, 5); }), "");
  EXPECT_EQ(Shown(Start), "Start->[6,x,2]->[5,second,3]->Null\n");
  EXPECT_EQ(Run([](StudNode* S) { return DelNode(S, 5); }), "");
  EXPECT_EQ(Shown(Start), "Start->[6,x,2]->Null\n");
  EXPECT_EQ(Run([](StudNode* S) { return DelNode(S, 5); }), BadId);
  EXPECT_EQ(Shown(Start), "Start->[6,x,2]->Null\n");
}

TEST_F(StudentList, UpdateKeepsTheRecordInPlace) {
  Start = Build(ABC);
  // The three values may stand on separate lines as well as on one. The id itself is replaced too,
  // here 2 by 20, and a negative semester is stored as given.
  feedInput("20\nTwenty\n-7\n");
  EXPECT_EQ(Run([](StudNode* S) { return SrchUpdate(S, 2); }), Found(2));
  EXPECT_EQ(Shown(Start), "Start->[1,A,1]->[20,Twenty,-7]->[3,C,3]->Null\n");
}

TEST_F(StudentList, UpdateMayGiveARecordAnotherRecordsId) {
  Start = Build({{1, "a", 1}, {2, "b", 2}});
  // Record 1 becomes a second record with id 2, standing in front of the one that had the id
  // already. The next search for 2 therefore reaches this same record again and turns it into 3.
  feedInput("2 c 5\n");
  EXPECT_EQ(Run([](StudNode* S) { return SrchUpdate(S, 1); }), Found(1));
  EXPECT_EQ(Shown(Start), "Start->[2,c,5]->[2,b,2]->Null\n");
  feedInput("3 d 6\n");
  EXPECT_EQ(Run([](StudNode* S) { return SrchUpdate(S, 2); }), Found(2));
  EXPECT_EQ(Shown(Start), "Start->[3,d,6]->[2,b,2]->Null\n");
  // No record has id 1 any more after the updates, so the old id is unknown. Id 2 is left on one
  // record, the second, and that is the one the next deletion removes.
  EXPECT_EQ(Run([](StudNode* S) { return DelNode(S, 1); }), BadId);
  EXPECT_EQ(Run([](StudNode* S) { return DelNode(S, 2); }), "");
  EXPECT_EQ(Shown(Start), "Start->[3,d,6]->Null\n");
}

// The read of the new values: bad numbers, and the end of input part way.
struct UpdateReadCase {
  const char* name;
  std::string input;
  // True when the input runs out before the id, the name and the semester have all been read.
  bool ended;
  std::string notices;  // written after the found message
  // The list after the read, including values that were stored before the input ended.
  std::string after;
};

void PrintTo(const UpdateReadCase& c, std::ostream* os) { *os << c.name; }

class UpdateRead : public StudentList, public testing::WithParamInterface<UpdateReadCase> {};

TEST_P(UpdateRead, StoresWhatWasRead) {
  const UpdateReadCase& c = GetParam();
  Start = Build({A, B});
  feedInput(c.input);
  // Starts as the opposite of what is expected, so the check passes only if SrchUpdate sets the
  // flag itself, to false after a complete read as well as to true at the end of input.
  bool Ended = !c.ended;
  EXPECT_EQ(Run([&](StudNode* S) { return SrchUpdate(S, 2, &Ended); }), Found(2) + c.notices);
  EXPECT_EQ(Ended, c.ended);
  EXPECT_EQ(Shown(Start), c.after);
}

// Values are stored one at a time as they arrive: when the input ends after "8", record 2 keeps
// its name and semester and prints as [8,B,2]. A word where a number belongs drops the rest of its
// line, so in "x h 9" neither h nor 9 is used and reading goes on with the next line. Running out
// of input writes no notice; it is reported through the flag.
INSTANTIATE_TEST_SUITE_P(
    StudentList, UpdateRead,
    testing::Values(
        UpdateReadCase{"AllOnOneLine", "8 h 9\n", false, "", "Start->[1,A,1]->[8,h,9]->Null\n"},
        UpdateReadCase{"NotANumberAsksForTheNextLine", "x h 9\n8 h 9\n", false,
                       texts::numberExpected, "Start->[1,A,1]->[8,h,9]->Null\n"},
        UpdateReadCase{"EndAtOnce", "", true, "", "Start->[1,A,1]->[2,B,2]->Null\n"},
        UpdateReadCase{"EndAfterTheId", "8", true, "", "Start->[1,A,1]->[8,B,2]->Null\n"},
        UpdateReadCase{"EndAfterTheName", "8 h\n", true, "", "Start->[1,A,1]->[8,h,2]->Null\n"}),
    support::CaseName());

// 27 characters fit a name; the 28th and later are cut, whether the name is
// given to an insertion or read by an update.
const std::string Name27 = "ABCDEFGHIJKLMNOPQRSTUVWXYZa";

struct NameCase {
  const char* name;
  std::string given;
  std::string kept;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameLength : public StudentList, public testing::WithParamInterface<NameCase> {};

TEST_P(NameLength, IsCutToTwentySevenCharacters) {
  const NameCase& c = GetParam();
  // First way in: the long name comes as an argument to an insertion.
  captureStdout([&] { Start = InsFront(Start, 1, c.given.c_str(), 2); });
  EXPECT_EQ(Shown(Start), "Start->[1," + c.kept + ",2]->Null\n");
  // Second way in: the same name is read from input with a number behind it. The semester must
  // come out as 4, so the part of a long name that is cut has to be consumed too and not left over
  // to be read as the semester.
  feedInput("3 " + c.given + " 4\n");
  captureStdout([&] { Start = SrchUpdate(Start, 1); });
  EXPECT_EQ(Shown(Start), "Start->[3," + c.kept + ",4]->Null\n");
}

// Length 27 is the longest kept whole and 28 the shortest that loses something. The last case has
// 27 + 13 = 40 characters and must be cut at the same place.
INSTANTIATE_TEST_SUITE_P(StudentList, NameLength,
                         testing::Values(NameCase{"Short", "x", "x"},
                                         NameCase{"TwentySevenWhole", Name27, Name27},
                                         NameCase{"TwentyEightCut", Name27 + "b", Name27},
                                         NameCase{"FortyCut", Name27 + "bcdefghijklmn", Name27}),
                         support::CaseName());

// --- The menu as a user meets it -------------------------------------------

const std::string Insertion = texts::studentbook::insertAt + texts::studentbook::details;
// Written by the menu in front of Display's output, so an empty list shows this line followed by
// ShownEmpty.
const std::string ListIs = " Linked List is \n";
const std::string BadOption = "\n\nInvalid Option !!! Try Again !! \n\n";

// A whole dialogue: what is typed, one key per pause, and the output; the
// status is 5, and the keys at the pauses are not echoed.
dialogue::Case menuCase(const char* name, std::string input, std::string keys, std::string out) {
  // The two kinds of typing go separate ways: input is what the program reads as choices and
  // details, keys are what it gets at the pauses. Leaving pauses as well, so the keys must include
  // one for the exit.
  return {.name = name,
          .run = {.program = "studentbook", .input = std::move(input), .keys = std::move(keys)},
          .out = std::move(out),
          .status = 5,
          .tty = ""};
}

class Menu : public dialogue::Table {};

TEST_P(Menu, Dialogue) { dialogue::expectDialogue(GetParam()); }

// The first case spells out the whole output, while the others are put together from the shared
// texts; a mistake in those texts thus cannot hide in every case. The keys follow the pauses:
// choices 1, 4 and 5 need three. When the input ends inside an operation, its own pause does not
// come and the program goes straight to its ending, so EndOfInputInTheDetails needs a single key.
// Details may share a line with the choices, as in "1 1 4 d 1".
INSTANTIATE_TEST_SUITE_P(
    Studentbook, Menu,
    testing::Values(
        menuCase("InsertAtTheBackDisplayAndLeave", "1\n2\n7 abc 2\n4\n5\n", "abc",
                 "\n ### Linked List Operations ### \n\n"
                 "\n Press 1-Insertion, 2-Deletion, 3-Search, 4-Display,5-Exit\n"
                 "\n Your option ? "
                 "Insertion at: Press 1->Front 2->Back 3->Pos ? "
                 "\n\nRead the Sid,Name, and Sem details ?"
                 "\n\n\n\n  Press a Key to Continue . . . "
                 "\n ### Linked List Operations ### \n\n"
                 "\n Press 1-Insertion, 2-Deletion, 3-Search, 4-Display,5-Exit\n"
                 "\n Your option ? "
                 " Linked List is \n"
                 "Start->[7,abc,2]->Null\n"
                 "\n\n\n\n  Press a Key to Continue . . . "
                 "\n ### Linked List Operations ### \n\n"
                 "\n Press 1-Insertion, 2-Deletion, 3-Search, 4-Display,5-Exit\n"
                 "\n Your option ? "
                 "\n\n Terminating \n\n"
                 "\n\n\n\n  Press a Key to Continue . . . "),
        menuCase("FiveLeavesAtOnce", "5\n", "k",
                 texts::studentbook::pass + texts::studentbook::end),
        menuCase("InvalidOptionsPauseAndAskAgain", "0\n6\n-1\n5\n", "abcd",
                 texts::studentbook::pass + BadOption + texts::studentbook::pause +
                     texts::studentbook::pass + BadOption + texts::studentbook::pause +
                     texts::studentbook::pass + BadOption + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::end),
        menuCase("EachKindOfInsertion",
                 "1\n1\n1 a 1\n1\n2\n3 c 3\n1\n3\n2 b 2\n2\n1\n3\n0 z 0\n1\n4\n5\n", "abcdef",
                 texts::studentbook::pass + Insertion + Front + texts::studentbook::pause +
                     texts::studentbook::pass + Insertion + Back + texts::studentbook::pause +
                     texts::studentbook::pass + Insertion + texts::studentbook::askPosition +
                     AtPos + texts::studentbook::pause + texts::studentbook::pass + Insertion +
                     texts::studentbook::askPosition + texts::studentbook::pause +
                     texts::studentbook::pass + ListIs +
                     "Start->[0,z,0]->[1,a,1]->[2,b,2]->[3,c,3]->Null\n" +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("SubChoiceFourReadsTheDetailsAndDropsThem", "1\n4\n7 abc 2\n4\n5\n", "abc",
                 texts::studentbook::pass + Insertion + texts::studentbook::pause +
                     texts::studentbook::pass + ListIs + ShownEmpty + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::end),
        menuCase("PositionIsAskedAfterTheDetails", "1\n3\n7 abc 2\n2\n4\n5\n", "abc",
                 texts::studentbook::pass + Insertion + texts::studentbook::askPosition + BadPos +
                     texts::studentbook::pause + texts::studentbook::pass + ListIs + ShownEmpty +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("DeleteAndSearchOnTheEmptyList", "2\n4\n3\n4\n5\n", "abc",
                 texts::studentbook::pass + texts::studentbook::askDelete + Underflow +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::askSearch + NoList + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::end),
        menuCase("DeleteAndSearchAnUnknownId", "1 1 4 d 1\n2 9\n3 9\n5\n", "abcd",
                 texts::studentbook::pass + Insertion + Front + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::askDelete + BadId +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::askSearch + BadId + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::end),
        menuCase("SearchUpdatesAndDeleteRemoves", "1\n2\n7 abc 2\n3\n7\n8 xyz 4\n4\n2\n8\n4\n5\n",
                 "abcdef",
                 texts::studentbook::pass + Insertion + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::askSearch + Found(7) +
                     texts::studentbook::pause + texts::studentbook::pass + ListIs +
                     "Start->[8,xyz,4]->Null\n" + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::askDelete +
                     texts::studentbook::pause + texts::studentbook::pass + ListIs + ShownEmpty +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("NameOfTwentySevenShownWholeLongerCut",
                 "1 2 7 " + Name27 + " 1\n1 2 8 " + Name27 + "xyz 2\n4\n5\n", "abcd",
                 texts::studentbook::pass + Insertion + texts::studentbook::pause +
                     texts::studentbook::pass + Insertion + Back + texts::studentbook::pause +
                     texts::studentbook::pass + ListIs + "Start->[7," + Name27 + ",1]->[8," +
                     Name27 + ",2]->Null\n" + texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("NotANumberAtTheMenuAsksForTheNextLine", "x\n4\n5\n", "ab",
                 texts::studentbook::pass + texts::numberExpected +
                     texts::studentbook::optionAgain + ListIs + ShownEmpty +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("NotANumberInTheDetailsAsksForTheNextLine", "1\n2\nx abc 2\n7 abc 2\n4\n5\n",
                 "abc",
                 texts::studentbook::pass + Insertion + texts::numberExpected +
                     texts::studentbook::detailsAgain + texts::studentbook::pause +
                     texts::studentbook::pass + ListIs + "Start->[7,abc,2]->Null\n" +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        // The semester is asked for by the details' prompt: that is asked again,
        // and the id and name read before stay.
        menuCase("NotANumberForTheSemesterAsksForItAgain", "1\n2\n7 abc x\n2\n4\n5\n", "abc",
                 texts::studentbook::pass + Insertion + texts::numberExpected +
                     texts::studentbook::detailsAgain + texts::studentbook::pause +
                     texts::studentbook::pass + ListIs + "Start->[7,abc,2]->Null\n" +
                     texts::studentbook::pause + texts::studentbook::pass +
                     texts::studentbook::end),
        menuCase("EndOfInputInTheDetails", "1\n2\n7 abc", "k",
                 texts::studentbook::pass + Insertion + texts::studentbook::end),
        menuCase("EndOfInputInTheUpdate", "1\n2\n7 abc 2\n3\n7\n8 xyz", "ab",
                 texts::studentbook::pass + Insertion + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::askSearch + Found(7) +
                     texts::studentbook::end)),
    support::CaseName());

TEST(StudentbookTerminal, WithoutATerminalEachPauseGoesOnAtOnce) {
  // No keys are given, because there is no terminal to press them on.
  const dialogue::Run run{.program = "studentbook", .input = "4\n5\n", .terminal = false};
  const dialogue::Outcome outcome = dialogue::run(run);
  // The pause text is still written without a terminal; what falls away is the wait for a key.
  EXPECT_EQ(outcome.out, texts::studentbook::pass + ListIs + ShownEmpty +
                             texts::studentbook::pause + texts::studentbook::pass +
                             texts::studentbook::end)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 5);
  // A pause that waited for a key nobody can press would show up here as a run that had to be
  // stopped.
  EXPECT_FALSE(outcome.timedOut);
}

// A digit pressed at the pause goes to the pause alone: the next menu prompt
// still waits for a line on standard input.
TEST(StudentbookTerminal, KeyAtThePauseIsNotReadAsTheNextChoice) {
  // Input is left open so that the program has to wait at the second menu. With it closed, the
  // program would meet the end of input there and terminate, which would look just like the key
  // being taken as choice 5.
  const dialogue::Run run{.program = "studentbook", .closeInput = false};
  dialogue::Session session(run);
  session.send("4\n");
  ASSERT_TRUE(session.waitForOutput(texts::studentbook::pause));
  // The key is 5 because that is the menu's choice for leaving: if it were passed on to the menu,
  // the program would terminate and the check below would see it.
  ASSERT_TRUE(session.pressKey('5'));
  // Waiting for both texts in a row shows that the key released the pause and that the menu was
  // written again right after it.
  ASSERT_TRUE(session.waitForOutput(texts::studentbook::pause + texts::studentbook::pass));
  // The program now waits for the next choice on standard input: the key
  // was not taken for one.
  ASSERT_TRUE(session.waitForInputRead());
  EXPECT_EQ(session.output().find("Terminating"), std::string::npos) << session.output();
  EXPECT_TRUE(session.takesLines()) << "the program waits for a key";
  // The session goes on with real lines: one more display, then the exit. Together with the 5
  // pressed earlier, the two keys below make three, one for each of the three pauses.
  session.send("4\n5\n");
  session.closeInput();
  EXPECT_TRUE(session.pressKey('a'));
  EXPECT_TRUE(session.pressKey('b'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, texts::studentbook::pass + ListIs + ShownEmpty +
                             texts::studentbook::pause + texts::studentbook::pass + ListIs +
                             ShownEmpty + texts::studentbook::pause + texts::studentbook::pass +
                             texts::studentbook::end)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 5);
}

// Choices typed ahead on standard input wait for the key: the pause takes
// nothing from standard input.
TEST(StudentbookTerminal, ChoiceTypedAheadIsNotTakenByThePause) {
  const dialogue::Run run{.program = "studentbook", .input = "4\n5\n"};
  dialogue::Session session(run);
  // The output may be compared once the program is known to be waiting for the key; before that it
  // might still be writing, and the exact comparison below would depend on timing.
  ASSERT_TRUE(session.waitForKeyWait());
  ASSERT_TRUE(session.waitForOutput(texts::studentbook::pause));
  // The 5 for leaving is already there on standard input, yet the output stops at the pause. Had
  // the pause read from standard input, it would have ended by itself and a second menu would
  // follow.
  EXPECT_EQ(session.output(),
            texts::studentbook::pass + ListIs + ShownEmpty + texts::studentbook::pause);
  EXPECT_TRUE(session.pressKey('x'));
  EXPECT_TRUE(session.pressKey('y'));
  const dialogue::Outcome outcome = session.finish();
  // After the first key the menu still finds the 5 and ends the program, so the pause did not
  // swallow the line typed ahead. The second key is for the pause on leaving.
  EXPECT_EQ(outcome.out, texts::studentbook::pass + ListIs + ShownEmpty +
                             texts::studentbook::pause + texts::studentbook::pass +
                             texts::studentbook::end)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 5);
}

// Out of memory in a real process: the preloaded allocator lets every
// allocation succeed but the last of the run, the second record's.
TEST(StudentbookOutOfMemory, TheLastInsertionOverflowsAndTheListStays) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  dialogue::Run run{
      .program = "studentbook", .input = "1\n1\n1 a 1\n1\n1\n2 b 2\n4\n5\n", .keys = "abcd"};
  // Filled in by the call below with the number of allocations, which the next check relies on.
  long total = 0;
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, 1, total);
  // Two records need at least two allocations. With fewer, the refused one could not be the second
  // record's, and the comparison below would prove nothing about it.
  ASSERT_GE(total, 2);
  // After the overflow the menu carries on, and the display still shows the first record: the
  // failed insertion returned the old first link, which the menu stored back.
  EXPECT_EQ(outcome.out, texts::studentbook::pass + Insertion + Front + texts::studentbook::pause +
                             texts::studentbook::pass + Insertion + texts::studentbook::overflow +
                             texts::studentbook::pause + texts::studentbook::pass + ListIs +
                             "Start->[1,a,1]->Null\n" + texts::studentbook::pause +
                             texts::studentbook::pass + texts::studentbook::end)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 5);
}

// --- The moves of each operation (--show=moves, --record=moves) ------------

// A session through every operation, each step with the moves its
// operations make, and last the menu storing back the first link the
// operation returns.
TEST(StudentMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  // Both helpers tie a move to a statement of the named source file, quoted as text. Whoever
  // rewords one of those statements has to change the quotation here as well.
  const support::MovesIn at("studentbook/student_list.cpp");
  const support::MovesIn menu("studentbook/main.cpp");
  const auto made = [&at](const std::string& id) {
    // A new record accounts for two moves, its creation and the clearing of its link. They come
    // first in every insertion below, before the list is walked or linked, even when the position
    // then turns out to be invalid.
    return std::vector<support::Move>{
        at("StudNode* NewNode(",
           "auto* Node = static_cast<StudNode*>(std::malloc(sizeof(StudNode)));",
           "Node -> " + id + " (new)"),
        at("StudNode* NewNode(", "Node->next = nullptr;", "Node->next -> null")};
  };
  // The menu keeps the first link the operation returns.
  const auto stored = [&menu](const char* call, const std::string& id) {
    // The call serves both as the place to look in and as the statement itself. The move is
    // expected even if the first link does not change: inserting 9 at the back of 8, 7 still gives
    // "Start -> 8".
    return menu(call, call, "Start -> " + id);
  };
  // A walk keeping the record before the current one, in `function`.
  const auto walk = [&at](const char* function,
                          std::initializer_list<std::pair<const char*, const char*>> places) {
    std::vector<support::Move> moves;
    for (const auto& [prev, curr] : places) {
      // The first place comes from the statement that sets Curr, later ones from the one that
      // advances it; an empty vector marks the first round. For {null, 8}, {8, 7}, {7, 9} that
      // makes one start and two advances, each naming both cursors.
      moves.push_back(at(function, moves.empty() ? "StudNode* Curr = Start;" : "Curr = Curr->next;",
                         std::string("Prev -> ") + prev + "  Curr -> " + curr));
    }
    return moves;
  };
  const auto searched = [&at](std::initializer_list<const char*> ids) {
    // A search follows Curr alone, since updating a record in place needs no predecessor. The ids
    // are the records visited in order, with "null" last when the walk ran off the end.
    return at.walk("StudNode* SrchUpdate(", "StudNode* Curr = Start;", "Curr = Curr->next;", "Curr",
                   {ids.begin(), ids.end()});
  };
  // Openings of the functions in the list source, which tell apart statements that read the same
  // in several of them, such as the advance of Curr.
  const char* back = "StudNode* InsBack(";
  const char* pos = "StudNode* InsPos(";
  const char* del = "StudNode* DelNode(";
  // The menu's calls, quoted whole. Each assigns the result to Start, which is the move that
  // closes the step.
  const char* insBack = "Start = InsBack(Start, Sid, Name, Sem);";
  const char* insPos = "Start = InsPos(Start, Sid, Name, Sem, Pos);";
  const char* delNode = "Start = DelNode(Start, Sid);";
  const char* srch = "Start = SrchUpdate(Start, Sid, &Ended);";
  // A single line both sets and advances Curr here, so the display step passes it for both
  // purposes.
  const char* display = "for (const StudNode* Curr = Start; Curr != nullptr; Curr = Curr->next) {";

  // Each step depends on the list the earlier ones left. The ids run 7; then 8, 7; 8, 7, 9; 8, 7,
  // 6, 9; and 5, 8, 7, 6, 9 after step 5. Position 7 is refused, the update in step 7 keeps id 7,
  // and the search for 3 finds nothing. Deleting 8 and then 5 leaves 7, 6, 9 for the display.
  // Eleven operations and the exit need twelve keys. A change to the input therefore shifts the
  // expected moves of all later steps.
  support::expectMoves(
      {.program = "studentbook",
       .input = "1\n2\n7 abc 2\n1\n1\n8 xy 3\n1\n2\n9 zz 1\n1\n3\n6 q 1\n3\n"
                "1\n3\n5 r 1\n1\n1\n3\n4 s 1\n7\n"
                "3\n7\n7 t 9\n3\n3\n2\n8\n2\n5\n4\n5\n",
       .keys = "abcdefghijkl"},
      {
          {1, "InsBack()", support::joined({made("7"), {stored(insBack, "7 (new)")}})},
          {2, "InsFront()",
           support::joined({made("8"),
                            {at("StudNode* InsFront(", "Node->next = Start;", "Node->next -> 7"),
                             stored("Start = InsFront(Start, Sid, Name, Sem);", "8 (new)")}})},
          {3, "InsBack()",
           support::joined(
               {made("9"),
                {at(back, "StudNode* Last = Start;", "Last -> 8"),
                 at(back, "Last = Last->next;", "Last -> 7"),
                 at(back, "Last->next = Node;", "Last->next -> 9 (new)"), stored(insBack, "8")}})},
          // At position 3 of 8, 7, 9: between 7 and 9.
          {4, "InsPos()",
           support::joined(
               {made("6"),
                walk(pos, {{"null", "8"}, {"8", "7"}, {"7", "9"}}),
                {at(pos, "Node->next = Curr;", "Node->next -> 9"),
                 at(pos, "Prev->next = Node;", "Prev->next -> 6 (new)"), stored(insPos, "8")}})},
          {5, "InsPos()",
           support::joined({made("5"),
                            {at("if (Pos == 1) {", "Node->next = Start;", "Node->next -> 8"),
                             stored(insPos, "5 (new)")}})},
          // Past the last of five records: the new record, which no step
          // ever drew, is released unlinked.
          {6, "InsPos()",
           support::joined(
               {made("?"),
                walk(
                    pos,
                    {{"null", "5"}, {"5", "8"}, {"8", "7"}, {"7", "6"}, {"6", "9"}, {"9", "null"}}),
                {at(pos, "std::free(Node);", "Node -> ? (released)"), stored(insPos, "5")}})},
          // A search that finds the third record visits the first three; one
          // that finds nothing visits them all and ends on null.
          {7, "SrchUpdate()", support::joined({searched({"5", "8", "7"}), {stored(srch, "5")}})},
          {8, "SrchUpdate()",
           support::joined({searched({"5", "8", "7", "6", "9", "null"}), {stored(srch, "5")}})},
          {9, "DelNode()",
           support::joined(
               {walk(del, {{"null", "5"}, {"5", "8"}}),
                {at(del, "Prev->next = Curr->next;", "Prev->next -> 7"),
                 at(del, "std::free(Curr);", "Curr -> 8 (released)"), stored(delNode, "5")}})},
          {10, "DelNode()",
           support::joined(
               {walk(del, {{"null", "5"}}),
                {at(del, "Start = Curr->next;", "Start -> 7"),
                 at(del, "std::free(Curr);", "Curr -> 5 (released)"), stored(delNode, "7")}})},
          {11, "Display()", at.walk("void Display(", display, display, "Curr", {"7", "6", "9"})},
      });
}

}  // namespace
