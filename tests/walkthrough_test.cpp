// The walkthroughs as a user meets them: nodewalk, lettertrio, letterslots
// and wordpair run as real processes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "shown_moves.h"
#include "texts.h"

namespace {

// Runs `run` with the allocation number `failing` (0 for the first the
// program makes, after `before` made by the process before it) refused, and
// every later one as well.
dialogue::Outcome runFailing(const dialogue::Run& run, long before, long failing) {
  return dialogue::runFailingAfter(run, before + failing);
}

// The allocations a run makes before the program's first: all it makes,
// less the program's own (standard output, a pipe here, has a static
// buffer).
long allocationsBefore(const dialogue::Run& run, long own) {
  const long total = dialogue::countAllocations(run);
  EXPECT_GE(total, own);
  return total - own;
}

// Sets an environment variable for the programs started while it lives,
// and puts back what was there before.
struct ScopedEnvironment {
  ScopedEnvironment(const char* variable, const char* value) : name(variable) {
    if (const char* old = std::getenv(name); old != nullptr) {
      saved = old;
      hadValue = true;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (hadValue) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  const char* name;
  std::string saved;
  bool hadValue = false;
};

// While one of these lives, the programs started find fresh heap memory
// filled with a byte that is neither a letter nor zero (glibc's
// perturbation; AddressSanitizer fills it by itself), so a field shown
// before it is set shows in the output.
struct FreshMemoryFilled {
  ScopedEnvironment tunables{"GLIBC_TUNABLES", "glibc.malloc.perturb=85"};
};

// --- nodewalk ----------------------------------------------------------------

// Through a launcher the programs are Windows programs (under Wine), which
// write an address with %p as sixteen hex digits (lower case with MinGW-w64,
// upper case with Microsoft's runtime).
bool isWindowsAddress(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// How the programs' platform writes the null link with %p.
std::string nullText() {
  if (dialogue::launched()) {
    return "0000000000000000";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<void*>(nullptr));
  return text;
}

// Whether `text` is a non-null address as %p writes one: it reads back as
// an address that %p writes the same way.
bool isAddress(const std::string& text) {
  if (dialogue::launched()) {
    return isWindowsAddress(text) && text != nullText();
  }
  void* address = nullptr;
  if (std::sscanf(text.c_str(), "%p", &address) != 1 || address == nullptr) {
    return false;
  }
  char again[32];
  std::snprintf(again, sizeof again, "%p", address);
  return text == again;
}

// Matches `out` against `pattern`, in which "{null}" stands for the null
// link as %p writes it and any other "{name}" for an address: a run of
// non-blank characters, the same run wherever the same name stands. Every
// other character must be there as it is. Fills `addresses` by name.
bool matchWalk(const std::string& pattern, const std::string& out,
               std::map<std::string, std::string>& addresses) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      if (at >= out.size() || out[at] != pattern[i]) {
        return false;
      }
      ++at;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    const std::string name = pattern.substr(i + 1, close - i - 1);
    i = close;
    std::size_t end = at;
    while (end < out.size() && std::isgraph(static_cast<unsigned char>(out[end])) != 0) {
      ++end;
    }
    const std::string text = out.substr(at, end - at);
    at = end;
    if (name == "null") {
      if (text != nullText()) {
        return false;
      }
    } else if (addresses.try_emplace(name, text).first->second != text) {
      return false;  // one name, two different addresses
    }
  }
  return at == out.size();
}

// The lines up to the one that shows the new node's link before it is set.
const std::string kWalkStart =
    "\nBeginning address of allocated memory is {root}\n\n"
    "The address of root is {root}\n"
    "The value of root->x = 12\n\n"
    "The address of conductor->next is {null}\n";

// The same seven lines whatever standard input holds.
class Nodewalk : public dialogue::Table {};

TEST_P(Nodewalk, SevenLinesWithEqualAddressesAndTheNullLinkTwice) {
  const FreshMemoryFilled filled;  // the new node's link must be null before it is set
  const dialogue::Run& run = GetParam().run;
  const dialogue::Outcome outcome = dialogue::run(run);
  std::map<std::string, std::string> addresses;
  EXPECT_TRUE(matchWalk(kWalkStart + "The address of conductor is {new}\n\n"
                                     "The address of conductor->next is {null}\n"
                                     "The value of conductor->x is 42\n",
                        outcome.out, addresses))
      << dialogue::describe(run, outcome);
  EXPECT_TRUE(isAddress(addresses["root"])) << addresses["root"];
  EXPECT_TRUE(isAddress(addresses["new"])) << addresses["new"];
  EXPECT_NE(addresses["root"], addresses["new"]);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.tty, "");
}

// The output holds addresses, matched above rather than compared.
INSTANTIATE_TEST_SUITE_P(nodewalk, Nodewalk,
                         testing::ValuesIn(dialogue::readingNothing({.program = "nodewalk"}, "")),
                         support::CaseName());

struct WalkNoMemoryCase {
  const char* name;
  long failing;  // 0: the first node; 1: the second
  std::string pattern;
};

void PrintTo(const WalkNoMemoryCase& c, std::ostream* os) { *os << c.name; }

class NodewalkOutOfMemory : public testing::TestWithParam<WalkNoMemoryCase> {};

TEST_P(NodewalkOutOfMemory, SaysSoAndEndsWithStatusZero) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const dialogue::Run run{.program = "nodewalk"};
  const long before = allocationsBefore(run, 2);
  const dialogue::Outcome outcome = runFailing(run, before, GetParam().failing);
  std::map<std::string, std::string> addresses;
  EXPECT_TRUE(matchWalk(GetParam().pattern, outcome.out, addresses))
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(nodewalk, NodewalkOutOfMemory,
                         testing::Values(WalkNoMemoryCase{"FirstNode", 0, "Out of memory"},
                                         WalkNoMemoryCase{
                                             "SecondNode", 1,
                                             kWalkStart + "The address of conductor is {null}\n\n"
                                                          "Out of memory"}),
                         support::CaseName());

// --- lettertrio and letterslots ----------------------------------------------

// The three letters from the slots set, whatever standard input holds.
class LetterChain : public dialogue::Table {};

TEST_P(LetterChain, WritesTheThreeLettersAndNoNewlineAndReadsNothing) {
  const FreshMemoryFilled filled;
  dialogue::expectDialogue(GetParam());
}

std::vector<dialogue::Case> letterChainCases() {
  std::vector<dialogue::Case> cases =
      dialogue::readingNothing({.program = "lettertrio"}, "x => y => z => ", "lettertrio_");
  for (dialogue::Case& c :
       dialogue::readingNothing({.program = "letterslots"}, "x => y => z => ", "letterslots_")) {
    cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LetterChains, LetterChain, testing::ValuesIn(letterChainCases()),
                         support::CaseName());

class LetterChainOutOfMemory : public testing::TestWithParam<std::tuple<const char*, long>> {};

TEST_P(LetterChainOutOfMemory, SaysSoOnOneLineAndFails) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const auto [program, failing] = GetParam();
  const dialogue::Run run{.program = program};
  const long before = allocationsBefore(run, 3);
  const dialogue::Outcome outcome = runFailing(run, before, failing);
  EXPECT_EQ(outcome.out, "Out of memory.\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 1) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
}

std::string programAndNode(const testing::TestParamInfo<std::tuple<const char*, long>>& param) {
  const char* const nodes[] = {"FirstNode", "SecondNode", "ThirdNode"};
  return std::string(std::get<0>(param.param)) + "_" + nodes[std::get<1>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(LetterChains, LetterChainOutOfMemory,
                         testing::Combine(testing::Values("lettertrio", "letterslots"),
                                          testing::Values(0L, 1L, 2L)),
                         programAndNode);

// --- wordpair ----------------------------------------------------------------

const std::string kAsked = texts::wordpair::prompt + texts::wordpair::prompt;
const std::string kLong64 = std::string(64, 'a');

// A whole dialogue: what is typed, and the output.
dialogue::Case wordCase(const char* name, std::string input, std::string out) {
  return {name, {.program = "wordpair", .input = std::move(input)}, std::move(out)};
}

class Wordpair : public dialogue::Table {};

TEST_P(Wordpair, Dialogue) { dialogue::expectDialogue(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    wordpair, Wordpair,
    testing::Values(
        wordCase("OneWordAtEachPrompt", "Hello\nWorld\n", kAsked + "Hello => \nWorld => \n"),
        wordCase("BothWordsOnTheFirstLine", "Hello World\n", kAsked + "Hello => \nWorld => \n"),
        wordCase("EnterAloneDoesNotEndARead", "\n\n \t\nHello\n\n\n  World  \n",
                 kAsked + "Hello => \nWorld => \n"),
        wordCase("CaseIsKept", "hELLo WORLD\n", kAsked + "hELLo => \nWORLD => \n"),
        wordCase("AnyNonBlankCharactersMakeAWord", "-12 a_b.c!\n",
                 kAsked + "-12 => \na_b.c! => \n"),
        wordCase("WordsAfterTheSecondAreLeft", "one two three\n", kAsked + "one => \ntwo => \n"),
        wordCase("LastWordWithoutANewline", "Hello\nWorld", kAsked + "Hello => \nWorld => \n"),
        wordCase("SixtyFourCharactersAreKept", kLong64 + "\nb\n",
                 kAsked + kLong64 + " => \nb => \n"),
        wordCase("LongerWordIsCutAndItsRestDropped", kLong64 + "bcdefg\nnext\n",
                 kAsked + kLong64 + " => \nnext => \n"),
        wordCase("OnlyBlankLinesThenTheEnd", "\n  \n\n", texts::wordpair::prompt)),
    support::CaseName());

TEST(OnATerminal, wordpair_PromptIsShownFirstAndPendingWordAnswersTheSecondWithoutWaiting) {
  dialogue::Session session({.program = "wordpair", .closeInput = false});
  EXPECT_TRUE(session.waitForOutput(texts::wordpair::prompt));
  session.send("Hello World\n");
  // Standard input stays open: the program must end without more input.
  EXPECT_TRUE(session.waitForOutput(kAsked + "Hello => \nWorld => \n"));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.status, 0);
}

struct WordNoMemoryCase {
  const char* name;
  long failing;  // in order: first node, its word, second node, its word
  std::string out;
};

void PrintTo(const WordNoMemoryCase& c, std::ostream* os) { *os << c.name; }

class WordpairOutOfMemory : public testing::TestWithParam<WordNoMemoryCase> {};

TEST_P(WordpairOutOfMemory, SaysSoOnOneLineAndFails) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const dialogue::Run run{.program = "wordpair", .input = "Hello World\n"};
  const long before = allocationsBefore(run, 4);
  const dialogue::Outcome outcome = runFailing(run, before, GetParam().failing);
  EXPECT_EQ(outcome.out, GetParam().out) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 1) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    wordpair, WordpairOutOfMemory,
    testing::Values(WordNoMemoryCase{"FirstNode", 0, "Out of memory.\n"},
                    WordNoMemoryCase{"FirstWord", 1, "Out of memory.\n"},
                    WordNoMemoryCase{"SecondNode", 2, texts::wordpair::prompt + "Out of memory.\n"},
                    WordNoMemoryCase{"SecondWord", 3,
                                     texts::wordpair::prompt + "Out of memory.\n"}),
    support::CaseName());

// --- The moves of each walkthrough (--show=moves, --record=moves) ----------

// Each step with the statements that make its nodes, link them and move
// conductor.
struct WalkMoves {
  const char* program;
  std::string input;
  std::string file;
  std::vector<support::StepMoves> (*steps)(const std::vector<std::string>& code);
};

void PrintTo(const WalkMoves& c, std::ostream* os) { *os << c.program; }

support::Move moveIn(const std::vector<std::string>& code, const char* statement,
                     std::string where) {
  return support::moveOf(code, "int main(", statement, std::move(where));
}

std::vector<support::StepMoves> nodewalkMoves(const std::vector<std::string>& code) {
  // root is the last node: conductor's walk to the last node takes no step.
  // The new node is zeroed as soon as it is made, so its x reads 0.
  return {{1,
           "root->x = 12",
           {moveIn(code, "node* root = static_cast<node*>(std::malloc(sizeof(node)));",
                   "root -> 12 (new)"),
            moveIn(code, "root->next = nullptr;", "root->next -> null")}},
          {2,
           "conductor = conductor->next",
           {moveIn(code, "node* conductor = root;", "conductor -> 12"),
            moveIn(code, "conductor->next = static_cast<node*>(std::malloc(sizeof(node)));",
                   "conductor->next -> 0 (new)"),
            support::moveOf(code, "conductor->next = static_cast<node*>",
                            "conductor = conductor->next;", "conductor -> 0 (new)")}},
          {3,
           "conductor->x = 42",
           {moveIn(code, "conductor->next = nullptr;", "conductor->next -> null")}}};
}

// The three steps of a three-letter chain whose nodes the moves name by
// the letters given.
std::vector<support::StepMoves> chainMoves(const std::vector<std::string>& code, const char* type,
                                           const char* caption, const std::string (&names)[3]) {
  const std::string node = type;
  const auto made = [&](const char* link, const std::string& name) {
    return moveIn(
        code,
        (node + "* " + link + " = static_cast<" + node + "*>(std::malloc(sizeof(" + node + ")));")
            .c_str(),
        std::string(link) + " -> " + name + " (new)");
  };
  return {
      {1,
       caption,
       {made("first", names[0]), moveIn(code, "first->next = nullptr;", "first->next -> null")}},
      {2,
       "first->next = second",
       {made("second", names[1]),
        moveIn(code, "first->next = second;", "first->next -> " + names[1] + " (new)"),
        moveIn(code, "second->next = nullptr;", "second->next -> null")}},
      {3,
       "second->next = third",
       {made("third", names[2]),
        moveIn(code, "second->next = third;", "second->next -> " + names[2] + " (new)"),
        moveIn(code, "third->next = nullptr;", "third->next -> null")}}};
}

std::vector<support::StepMoves> lettertrioMoves(const std::vector<std::string>& code) {
  const std::string letters[3] = {"x", "y", "z"};
  return chainMoves(code, "letterNode", "first->letter = 'x'", letters);
}

std::vector<support::StepMoves> letterslotsMoves(const std::vector<std::string>& code) {
  // A node is named by its first slot, which only the first node sets: the
  // others' is never set, and so never read.
  const std::string letters[3] = {"x", "?", "?"};
  return chainMoves(code, "slotNode", "first->slots[0] = 'x'", letters);
}

std::vector<support::StepMoves> wordpairMoves(const std::vector<std::string>& code) {
  const auto made = [&code](const std::string& word) {
    return std::vector<support::Move>{
        support::moveOf(code, "wordNode* newWordNode(",
                        "auto* node = static_cast<wordNode*>(std::malloc(sizeof(wordNode)));",
                        "node -> " + word + " (new)"),
        support::moveOf(code, "wordNode* newWordNode(", "node->next = nullptr;",
                        "node->next -> null")};
  };
  std::vector<support::Move> first = made("hello");
  first.push_back(moveIn(code, "wordNode* first = newWordNode();", "first -> hello (new)"));
  // The second node is linked before its word is read: its word is still
  // the empty text, and names it so.
  std::vector<support::Move> second = made("");
  second.push_back(moveIn(code, "wordNode* second = newWordNode();", "second ->  (new)"));
  second.push_back(moveIn(code, "first->next = second;", "first->next ->  (new)"));
  return {{1, "readWord(first->word)", first},
          {2, "first->next = second", second},
          {3, "readWord(second->word)", {}}};
}

class WalkthroughMoves : public testing::TestWithParam<WalkMoves> {};

TEST_P(WalkthroughMoves, EachStepShowsTheNodesMadeAndTheLinksWritten) {
  const WalkMoves& c = GetParam();
  support::expectMoves({.program = c.program, .input = c.input},
                       c.steps(support::sourceLines(c.file)));
}

INSTANTIATE_TEST_SUITE_P(
    Walkthroughs, WalkthroughMoves,
    testing::Values(WalkMoves{"nodewalk", "", "nodewalk/main.cpp", nodewalkMoves},
                    WalkMoves{"lettertrio", "", "letterchains/lettertrio.cpp", lettertrioMoves},
                    WalkMoves{"letterslots", "", "letterchains/letterslots.cpp", letterslotsMoves},
                    WalkMoves{"wordpair", "hello\nworld\n", "letterchains/wordpair.cpp",
                              wordpairMoves}),
    [](const testing::TestParamInfo<WalkMoves>& param) { return param.param.program; });

}  // namespace
