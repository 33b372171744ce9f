// mirrorscan: the number list in-process, and the palindrome dialogue as a
// user meets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "palindrome_list.h"
#include "shown_moves.h"
#include "texts.h"

namespace {

using support::captureStdout;
using support::feedInput;

// The prompts for `count` numbers, each followed by its question.
std::string entries(int count) {
  // The newline that create writes when input stops is not included, so callers append "\n"
  // themselves. A count of 0 gives an empty string, which the test with no memory for even one
  // record relies on.
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += texts::mirrorscan::numberPrompt + texts::mirrorscan::continuePrompt;
  }
  return text;
}

// --- The list --------------------------------------------------------------

// Pushes the numbers in front one by one, in the order given, as entry does.
num_node* entered(const std::vector<int>& numbers) {
  // Each record goes ahead of the previous first one, so the list reads backwards: {9, 1, 2, 1}
  // becomes 1, 2, 1, 9. An empty vector gives null. The caller owns the records and must pass them
  // to release, which uses std::free; that is why they come from malloc and not new.
  num_node* list = nullptr;
  for (int number : numbers) {
    auto* record = static_cast<num_node*>(std::malloc(sizeof(num_node)));
    record->data = number;
    record->next = list;
    list = record;
  }
  return list;
}

// Copies the list into a vector, first record first, so that a whole list can be compared in one
// EXPECT_EQ. Null gives an empty vector. The walk ends only at a null next, so the last record
// must have one.
std::vector<int> data(const num_node* list) {
  std::vector<int> result;
  for (; list != nullptr; list = list->next) {
    result.push_back(list->data);
  }
  return result;
}

// One list and the result palin_check should return for it: 1 for a palindrome, 0 otherwise. The
// numbers are in entry order while the list holds them reversed; the verdict is the same in both
// directions.
struct VerdictCase {
  const char* name;
  std::vector<int> numbers;
  int verdict;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as VerdictCase. Failure messages then show the case name.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class PalinCheck : public testing::TestWithParam<VerdictCase> {};

TEST_P(PalinCheck, ComparesFromBothEndsAndWritesNothing) {
  const VerdictCase& c = GetParam();
  num_node* list = entered(c.numbers);
  // Neither possible verdict is -1, so a result that was never assigned cannot pass for a real
  // one.
  int verdict = -1;
  EXPECT_EQ(captureStdout([&] { verdict = palin_check(list, static_cast<int>(c.numbers.size())); }),
            "");
  EXPECT_EQ(verdict, c.verdict);
  release(&list);
}

// The inner and outer cases fail at different pairs. {1, 2, 3, 1} agrees on the outer 1 and 1 and
// differs on 2 and 3, so a check that stopped after one pair would wrongly give 1. {1, 2, 3, 2, 2}
// already differs at the ends. In the seven-number case the middle 9 has no partner. ExtremeValues
// uses both ends of the 32-bit int range.
const std::vector<VerdictCase> kVerdicts{
    {"OneNumber", {7}, 1},
    {"FiveFive", {5, 5}, 1},
    {"OneTwo", {1, 2}, 0},
    {"OneTwoTwoOne", {1, 2, 2, 1}, 1},
    {"OneTwoOne", {1, 2, 1}, 1},
    {"InnerPairDiffers", {1, 2, 3, 1}, 0},
    {"OuterPairDiffers", {1, 2, 3, 2, 2}, 0},
    {"NegativeNumbers", {-3, 4, -3}, 1},
    {"OddMiddleIsIgnored", {6, 0, 9, 1, 9, 0, 6}, 1},
    {"ExtremeValues", {-2147483648, 2147483647, -2147483648}, 1},
    {"SignMatters", {-1, 1}, 0},
};

INSTANTIATE_TEST_SUITE_P(Mirrorscan, PalinCheck, testing::ValuesIn(kVerdicts), support::CaseName());

TEST(MirrorscanPalinCheck, ChecksOnlyTheFirstCountRecords) {
  // The numbers are entered back to front so that the 9 lands last. A count of 3 covers 1 2 1 and
  // gives 1 although another record follows; a count of 4 compares 1 with 9 and gives 0.
  num_node* list = entered({9, 1, 2, 1});  // from the first record: 1 2 1 9
  EXPECT_EQ(palin_check(list, 3), 1);
  EXPECT_EQ(palin_check(list, 4), 0);
  release(&list);
}

// That release frees every record is checked in release_test.cpp.
TEST(MirrorscanRelease, LeavesTheLinkNull) {
  num_node* list = entered({1, 2, 3});
  // The link has to be reset here, because the second call below receives the same variable and
  // would otherwise walk records already freed.
  release(&list);
  EXPECT_EQ(list, nullptr);
  release(&list);  // the empty list: nothing to do
  EXPECT_EQ(list, nullptr);
}

// create, reading from `input`: what it writes, its count, and the list
// from the first record.
struct CreateCase {
  const char* name;
  std::string input;
  // Ends with a newline in each case, whether a zero or the end of the input stopped the reading.
  std::string out;
  int count;
  std::vector<int> list;
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class Create : public testing::TestWithParam<CreateCase> {};

TEST_P(Create, ReadsUntilTheAnswerZeroAndPushesInFront) {
  const CreateCase& c = GetParam();
  // The input must be in place before create runs, since create takes no input argument and reads
  // what was fed here.
  feedInput(c.input);
  num_node* list = nullptr;
  int count = -1;
  EXPECT_EQ(captureStdout([&] { count = create(&list); }), c.out);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(data(list), c.list);
  release(&list);
}

// Input alternates between a number and an answer: "5 1 6 0" is 5, go on, 6, stop, which leaves 6,
// 5. Any answer but zero goes on. A word is refused and only the prompt it answered is repeated:
// "x" brings back the number prompt, "no" the question. The end of the input at the question keeps
// the number just read, so "1 1 2" counts 2; at the number prompt it adds nothing, so "1 1" counts
// 1.
INSTANTIATE_TEST_SUITE_P(
    Mirrorscan, Create,
    testing::Values(
        CreateCase{"OneNumber", "4\n0\n", entries(1) + "\n", 1, {4}},
        CreateCase{"LastEnteredComesFirst", "1\n1\n2\n1\n3\n0\n", entries(3) + "\n", 3, {3, 2, 1}},
        CreateCase{
            "AnswersTwoAndMinusOneGoOn", "1\n2\n2\n-1\n3\n0\n", entries(3) + "\n", 3, {3, 2, 1}},
        CreateCase{"AllOnOneLine", "5 1 6 0", entries(2) + "\n", 2, {6, 5}},
        CreateCase{"NotANumberIsAskedAgain",
                   "x\n8\nno\n0\n",
                   texts::mirrorscan::numberPrompt + texts::numberExpected +
                       texts::mirrorscan::numberPrompt + texts::mirrorscan::continuePrompt +
                       texts::numberExpected + texts::mirrorscan::continuePrompt + "\n",
                   1,
                   {8}},
        CreateCase{"EndBeforeAnyNumber", "", texts::mirrorscan::numberPrompt + "\n", 0, {}},
        CreateCase{"EndAtTheQuestion", "1\n1\n2", entries(2) + "\n", 2, {2, 1}},
        CreateCase{"EndAtTheNextNumber",
                   "1\n1\n",
                   entries(1) + texts::mirrorscan::numberPrompt + "\n",
                   1,
                   {1}}),
    support::CaseName());

// Out of memory after `allowed` records: the number just read is not
// stored and reading stops.
class CreateWithoutMemory : public testing::TestWithParam<int> {};

TEST_P(CreateWithoutMemory, StopsWithANoticeAndKeepsWhatWasStored) {
  const int allowed = GetParam();
  // Four numbers are offered, one more than the largest allowance tested, so a refusal happens in
  // each case before the final 0 is reached.
  feedInput("7 1 8 1 9 1 10 0\n");
  num_node* list = nullptr;
  int count = -1;
  const std::string out = captureStdout([&] {
    // Declared inside the lambda so that its lifetime covers the call to create and ends before
    // captureStdout returns its string.
    support::AllocationFailure noMemory(static_cast<std::size_t>(allowed));
    count = create(&list);
  });
  // With one record allowed, 7 gets its prompt and question, then 8 gets its prompt and the notice
  // in place of the question.
  EXPECT_EQ(
      out, entries(allowed) + texts::mirrorscan::numberPrompt + texts::mirrorscan::noMemory + "\n");
  EXPECT_EQ(count, allowed);
  std::vector<int> stored;
  // The numbers offered rise from 7 and the newest comes first, so an allowance of 3 expects 9, 8,
  // 7 and an allowance of 0 expects an empty list.
  for (int i = allowed - 1; i >= 0; --i) {
    stored.push_back(7 + i);
  }
  EXPECT_EQ(data(list), stored);
  release(&list);
}

INSTANTIATE_TEST_SUITE_P(Mirrorscan, CreateWithoutMemory, testing::Values(0, 1, 3),
                         support::AllowanceName());

// --- The dialogue ----------------------------------------------------------

// A whole dialogue: the numbers and answers typed, and the output.
dialogue::Case dialogueCase(const char* name, std::string input, std::string out) {
  return {name, {.program = "mirrorscan", .input = std::move(input)}, std::move(out)};
}

// TEST_P needs a class named after the suite, so the shared table is derived from here.
class Dialogue : public dialogue::Table {};

TEST_P(Dialogue, WritesTheVerdictAndEndsWithStatusZero) { dialogue::expectDialogue(GetParam()); }

// Each expected output is complete: title, prompts, newline, verdict. In "1 2 2 -1 1 0" the second
// and fourth entries are answers, so the numbers are 1, 2, 1, a palindrome. In "1 1 2" the input
// ends after the second number, and 1, 2 is still judged.
INSTANTIATE_TEST_SUITE_P(
    Mirrorscan, Dialogue,
    testing::Values(
        dialogueCase("OneNumber", "7\n0\n",
                     texts::mirrorscan::title + entries(1) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("FiveFive", "5\n1\n5\n0\n",
                     texts::mirrorscan::title + entries(2) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("OneTwo", "1\n1\n2\n0\n",
                     texts::mirrorscan::title + entries(2) + "\n" +
                         texts::mirrorscan::notPalindrome),
        dialogueCase("OneTwoTwoOne", "1\n1\n2\n1\n2\n1\n1\n0\n",
                     texts::mirrorscan::title + entries(4) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("OneTwoOne", "1\n1\n2\n1\n1\n0\n",
                     texts::mirrorscan::title + entries(3) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("OneTwoThreeOne", "1\n1\n2\n1\n3\n1\n1\n0\n",
                     texts::mirrorscan::title + entries(4) + "\n" +
                         texts::mirrorscan::notPalindrome),
        dialogueCase("OneTwoThreeTwoTwo", "1\n1\n2\n1\n3\n1\n2\n1\n2\n0\n",
                     texts::mirrorscan::title + entries(5) + "\n" +
                         texts::mirrorscan::notPalindrome),
        dialogueCase("MinusThreeFourMinusThree", "-3\n1\n4\n1\n-3\n0\n",
                     texts::mirrorscan::title + entries(3) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("AnswersTwoAndMinusOneGoOn", "1\n2\n2\n-1\n1\n0\n",
                     texts::mirrorscan::title + entries(3) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("AnswersTypedAhead", "4 1 5 1 4 0\n",
                     texts::mirrorscan::title + entries(3) + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("NotANumberIsAskedAgain", "seven\n7\n0\n",
                     texts::mirrorscan::title + texts::mirrorscan::numberPrompt +
                         texts::numberExpected + texts::mirrorscan::numberPrompt +
                         texts::mirrorscan::continuePrompt + "\n" + texts::mirrorscan::palindrome),
        dialogueCase("EndOfInputAtTheQuestionEndsAsZero", "1\n1\n2",
                     texts::mirrorscan::title + entries(2) + "\n" +
                         texts::mirrorscan::notPalindrome)),
    support::CaseName());

TEST(MirrorscanTerminal, EachPromptIsShownBeforeTheProgramWaits) {
  // Input stays open, so the program really blocks on its read. A prompt still held in an output
  // buffer would not arrive, and the wait for it would fail. Each send therefore comes only after
  // the prompt it answers has been seen.
  dialogue::Session session({.program = "mirrorscan", .closeInput = false});
  EXPECT_TRUE(session.waitForOutput(texts::mirrorscan::title + texts::mirrorscan::numberPrompt));
  session.send("6\n");
  EXPECT_TRUE(session.waitForOutput(texts::mirrorscan::continuePrompt));
  session.send("0\n");
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out,
            texts::mirrorscan::title + entries(1) + "\n" + texts::mirrorscan::palindrome);
  EXPECT_EQ(outcome.status, 0);
}

// Out of memory in a real process: the preloaded allocator refuses the
// last allocations of the run, which are the records (the third, or all
// three). The numbers stored are checked; with none there is no verdict.
struct OutOfMemoryCase {
  const char* name;
  // How many allocations, counted from the end of the run, are refused: 1 leaves the first two
  // records stored, 3 leaves none.
  long refused;
  std::string out;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

class MirrorscanOutOfMemory : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(MirrorscanOutOfMemory, StopsTheInputWithANotice) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  dialogue::Run run{.program = "mirrorscan", .input = "1\n1\n2\n1\n3\n0\n"};
  long total = 0;
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, GetParam().refused, total);
  // Three numbers mean at least three allocations. With fewer, the refused ones could not be the
  // three records, and the comparisons below would mean nothing.
  ASSERT_GE(total, 3);
  EXPECT_EQ(outcome.out, GetParam().out) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
}

// With the third record refused, 1 and 2 are stored and judged not a palindrome. With the first
// refused, the output stops at the newline after the notice.
INSTANTIATE_TEST_SUITE_P(Mirrorscan, MirrorscanOutOfMemory,
                         testing::Values(OutOfMemoryCase{"ThirdRecord", 1,
                                                         texts::mirrorscan::title + entries(2) +
                                                             texts::mirrorscan::numberPrompt +
                                                             texts::mirrorscan::noMemory + "\n" +
                                                             texts::mirrorscan::notPalindrome},
                                         OutOfMemoryCase{"FirstRecord", 3,
                                                         texts::mirrorscan::title +
                                                             texts::mirrorscan::numberPrompt +
                                                             texts::mirrorscan::noMemory + "\n"}),
                         support::CaseName());

// --- The moves of each operation (--show=moves, --record=moves) ------------

// 1, 2, 3, 1, which the list holds as 1, 3, 2, 1: each push, the check's
// two walks for each pair until the second pair differs, and the release.
TEST(PalindromeMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  // Each expected move is built from a function's opening text, a statement in it and the values
  // shown. The statements are quoted as text, so rewording one in palindrome_list.cpp means
  // updating it here too.
  const support::MovesIn at("mirrorscan/palindrome_list.cpp");
  using Moves = std::vector<support::Move>;
  const char* create = "int create(";
  // A push is three moves in a fixed order: the new record, its next set to the former first
  // record, then the link set to the new one. The link must move last, or the former first record
  // would be lost.
  const auto pushed = [&at, create](const std::string& number, const std::string& next) {
    return Moves{at(create, "auto* record = static_cast<num_node*>(std::malloc(sizeof(num_node)));",
                    "record -> " + number + " (new)"),
                 at(create, "record->next = *link;", "record->next -> " + next),
                 at(create, "*link = record;", "*link -> " + number + " (new)")};
  };
  const char* check = "int palin_check(";
  // The flag selects the statement that places the cursor at the start of the list; later steps
  // come from the advancing statement.
  const auto front = [&at, check](const std::string& number, bool first) {
    return at(check, first ? "const num_node* front = list;" : "front = front->next;",
              "front -> " + number);
  };
  const auto back = [&at, check](const std::string& atFront, const std::string& number,
                                 bool first) {
    // The line for back also shows front, which stays where it is while back walks.
    return at(check, first ? "const num_node* back = list;" : "back = back->next;",
              "front -> " + atFront + "  back -> " + number);
  };
  const char* release = "void release(";
  // The link moves on before the record is freed, because next can only be read while the record
  // still exists.
  const auto released = [&at, release](const std::string& number, const std::string& next) {
    return Moves{at(release, "num_node* first = *link;", "first -> " + number),
                 at(release, "*link = first->next;", "*link -> " + next),
                 at(release, "std::free(first);", "first -> " + number + " (released)")};
  };
  const Moves releases = support::joined(
      {released("1", "3"), released("3", "2"), released("2", "1"), released("1", "null")});

  // Records link forward only, so back starts again from the first record for each pair and goes
  // one record less far: four positions for the first pair, 1 3 2 1, and three for the second, 1 3
  // 2. Since 3 and 2 differ, no further moves follow before the release. The first push links to
  // null because the list was empty.
  support::expectMoves(
      {.program = "mirrorscan", .input = "1\n1\n2\n1\n3\n1\n1\n0\n"},
      {
          {1, "create()", pushed("1", "null")},
          {2, "create()", pushed("2", "1")},
          {3, "create()", pushed("3", "2")},
          {4, "create()", pushed("1", "3")},
          // The first record against the last, then the second against the
          // one before the last: 3 and 2 differ.
          {5,
           "palin_check()",
           {front("1", true), back("1", "1", true), back("1", "3", false), back("1", "2", false),
            back("1", "1", false), front("1", true), front("3", false), back("3", "1", true),
            back("3", "3", false), back("3", "2", false)}},
          {6, "release()", releases},
      });
}

}  // namespace
