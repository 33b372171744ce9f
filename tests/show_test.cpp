// --show and the command line, on every program as a real process: the
// list drawn on the terminal at a step, standard output byte for byte what
// it is without --show, nothing drawn without a terminal, and --help,
// --version and usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "suite_programs.h"

namespace suite {

// Googletest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Program. With it, a failing CommandLine test names the program it ran for.
void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }

}  // namespace suite

namespace {

// The drawings are checked in ASCII without colour; one test below turns
// both on.
class Show : public ::testing::Test {
 protected:
  // The expected drawings depend on this environment being in place before a program starts, so
  // each test sets it before its first dialogue::run.
  void SetUp() override {
    setenv("LC_ALL", "C", 1);
    setenv("NO_COLOR", "1", 1);
    setenv("TERM", "xterm", 1);
  }
  // Googletest calls this even after a failed assertion, so a test may change both variables
  // halfway through without passing its own values on to the next test.
  void TearDown() override {
    unsetenv("LC_ALL");
    unsetenv("NO_COLOR");
  }
};

// What the program drew on the terminal, its line ends as written.
std::string drawn(const dialogue::Outcome& outcome) {
  // A terminal normally turns each "\n" into "\r\n" on output. With every '\r' dropped, "a\r\nb"
  // becomes "a\nb" and can be compared with plain string literals.
  std::string text;
  for (const char c : outcome.tty) {
    if (c != '\r') {
      text += c;
    }
  }
  return text;
}

// Standard output with every address (which moves from run to run) the same.
std::string sameAddresses(const std::string& out) {
  // glibc's notation, and the Windows runtime's sixteen hex digits (for the
  // Windows programs, run through a launcher).
  return std::regex_replace(out, std::regex("0x[0-9a-f]+|[0-9A-Fa-f]{16}"), "0x...");
}

// Takes the run by value and returns the changed copy, so the caller can start the same run with
// and without arguments. The given arguments replace those already in the run rather than adding
// to them.
dialogue::Run withArgs(dialogue::Run run, std::vector<std::string> args) {
  run.args = std::move(args);
  return run;
}

struct Case {
  dialogue::Run run;
  std::string step;  // one step's drawing, as the terminal must show it
  // The last drawing, at the program's end: what it never released, the
  // sizes those of a 64-bit system.
  std::string atExit = "-- at exit: everything released --\n";
};

// Each step is named by the code that made it: the list operation called,
// with its parentheses, or in a walkthrough the statement.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {{.program = "staffroll",
        .input = "2\n7 Ada B Cole 30 99.99\n1\n2\n3 Bo C Dee 20 10\n0\n1\n7\n0\n",
        .keys = "a"},
       "-- step 2: insertFront() - 2 nodes --\n"
       "list->front (moved)      list->rear\n"
       " v                        v\n"
       "+---+----+---+-----+     +---+-----+---+------+\n"
       "| 3 | Bo | C | Dee | --> | 7 | Ada | B | Cole | --> null\n"
       "+---+----+---+-----+     +---+-----+---+------+\n"
       "new\n"
       "\n"
       "-- step 3: deleteNode() - 1 node --\n"
       "list->front, list->rear (moved)\n"
       " v\n"
       "+---+----+---+-----+\n"
       "| 3 | Bo | C | Dee | -------------> null\n"
       "+---+----+---+-----+\n"
       "relinked\n"
       "released: [ 7 | Ada | B | Cole ]\n"},
      {{.program = "studentbook", .input = "1\n2\n7 abc 2\n1\n1\n8 xy 3\n5\n", .keys = "abc"},
       "-- step 2: InsFront() - 2 nodes --\n"
       "Start (moved)\n"
       " v\n"
       "+---+----+---+     +---+-----+---+\n"
       "| 8 | xy | 3 | --> | 7 | abc | 2 | --> null\n"
       "+---+----+---+     +---+-----+---+\n"
       "new\n",
       // Its records: an id, 28 characters of name and a semester, then the
       // link.
       "-- at exit: 2 nodes (96 bytes) never released --\n"
       "+---+----+---+     +---+-----+---+\n"
       "| 8 | xy | 3 | --> | 7 | abc | 2 | --> null\n"
       "+---+----+---+     +---+-----+---+\n"},
      {{.program = "namebook", .input = "1\nbob\n7\n5\nAl\n9\n2\nbob\n0\n"},
       "-- step 3: deletenode() - 1 node --\n"
       "head, end (moved)\n"
       " v\n"
       "+----+---+\n"
       "| Al | 9 | ---------> null\n"
       "+----+---+\n"
       "relinked\n"
       "released: [ bob | 7 ]\n"},
      {{.program = "staffcards", .input = "7\nAda Cole\nCook\n", .keys = "15"},
       "-- step 1: insert() - 1 node --\n"
       "head\n"
       " v\n"
       "+---+----------+------+\n"
       "| 7 | Ada Cole | Cook | --> null\n"
       "+---+----------+------+\n"
       "new\n",
       // A card: a number, 30 characters of name and 30 of designation, then
       // the link.
       "-- at exit: 1 node (72 bytes) never released --\n"
       "+---+----------+------+\n"
       "| 7 | Ada Cole | Cook | --> null\n"
       "+---+----------+------+\n"},
      {{.program = "tracechain", .releasesEverything = false},
       "-- step 15: delete_from_list() - 6 nodes --\n"
       "head                                              curr (moved)\n"
       " v                                                 v\n"
       "+---+     +---+     +---+     +---+     +---+     +---+\n"
       "| 2 | --> | 3 | --> | 4 | --> | 6 | --> | 7 | --> | 8 | ---------> null\n"
       "+---+     +---+     +---+     +---+     +---+     +---+\n"
       "                                                  relinked\n"
       "released: [ 9 ]\n",
       "-- at exit: 6 nodes (96 bytes) never released --\n"
       "+---+     +---+     +---+     +---+     +---+     +---+\n"
       "| 2 | --> | 3 | --> | 4 | --> | 6 | --> | 7 | --> | 8 | --> null\n"
       "+---+     +---+     +---+     +---+     +---+     +---+\n"},
      {{.program = "mirrorscan", .input = "1\n1\n2\n1\n1\n0\n"},
       "-- step 2: create() - 2 nodes --\n"
       "list (moved)\n"
       " v\n"
       "+---+            +---+\n"
       "| 2 | ---------> | 1 | --> null\n"
       "+---+            +---+\n"
       "new\n"
       "\n"
       "-- step 3: create() - 3 nodes --\n"
       "list (moved)\n"
       " v\n"
       "+---+            +---+     +---+\n"
       "| 1 | ---------> | 2 | --> | 1 | --> null\n"
       "+---+            +---+     +---+\n"
       "new\n"
       "\n"
       "-- step 4: palin_check() - 3 nodes --\n"
       "list\n"
       " v\n"
       "+---+     +---+     +---+\n"
       "| 1 | --> | 2 | --> | 1 | --> null\n"
       "+---+     +---+     +---+\n"
       "\n"
       "-- step 5: release() - 0 nodes --\n"
       "list (moved)\n"
       " v\n"
       "null\n"
       "released: [ 1 ] [ 2 ] [ 1 ]\n"},
      {{.program = "nodecount"},
       "-- step 1: generate() - 10 nodes --\n"
       "list\n"
       " v\n"
       "+---+     +---+     +---+     +---+     +---+     +---+     +---+     +---+\n"
       "| 9 | --> | 8 | --> | 7 | --> | 6 | --> | 5 | --> | 4 | --> | 3 | --> | 2 |\n"
       "+---+     +---+     +---+     +---+     +---+     +---+     +---+     +---+\n"
       "new       new       new       new       new       new       new       new\n"
       "     +---+     +---+\n"
       " --> | 1 | --> | 0 | --> null\n"
       "     +---+     +---+\n"
       "     new       new\n"},
      {{.program = "nodewalk"},
       "-- step 2: conductor = conductor->next - 2 nodes --\n"
       "root         conductor\n"
       " v            v\n"
       "+----+       +---+\n"
       "| 12 | ----> | 0 | ------> null\n"
       "+----+       +---+\n"
       "relinked     new\n",
       "-- at exit: 2 nodes (32 bytes) never released --\n"
       "+----+     +----+\n"
       "| 12 | --> | 42 | --> null\n"
       "+----+     +----+\n"},
      {{.program = "lettertrio"},
       "-- step 3: second->next = third - 3 nodes --\n"
       "first     second       third\n"
       " v         v            v\n"
       "+---+     +---+        +---+\n"
       "| x | --> | y | -----> | z | --> null\n"
       "+---+     +---+        +---+\n"
       "          relinked     new\n",
       "-- at exit: 3 nodes (48 bytes) never released --\n"
       "+---+     +---+     +---+\n"
       "| x | --> | y | --> | z | --> null\n"
       "+---+     +---+     +---+\n"},
      {{.program = "letterslots"},
       "-- step 3: second->next = third - 3 nodes --\n"
       "first             second            third\n"
       " v                 v                 v\n"
       "+---+---+---+     +---+---+---+     +---+---+---+\n"
       "| x | ? | ? | --> | ? | y | ? | --> | ? | ? | z | --> null\n"
       "+---+---+---+     +---+---+---+     +---+---+---+\n"
       "                  relinked          new\n",
       "-- at exit: 3 nodes (48 bytes) never released --\n"
       "+---+---+---+     +---+---+---+     +---+---+---+\n"
       "| x | ? | ? | --> | ? | y | ? | --> | ? | ? | z | --> null\n"
       "+---+---+---+     +---+---+---+     +---+---+---+\n"},
      {{.program = "wordpair", .input = "hello\nworld\n"},
       "-- step 3: readWord(second->word) - 2 nodes --\n"
       "first         second\n"
       " v             v\n"
       "+-------+     +-------+\n"
       "| hello | --> | world | --> null\n"
       "+-------+     +-------+\n"
       "              edited\n",
       // Each node owns the buffer of its word, 64 characters and a zero.
       "-- at exit: 2 nodes (32 bytes) and 2 text buffers (130 bytes) never released --\n"
       "+-------+              +-------+\n"
       "| hello | -----------> | world | -----------> null\n"
       "+-------+              +-------+\n"
       "+ 1 text, 65 bytes     + 1 text, 65 bytes\n"},
  };
  return all;
}

// Without a printer googletest would dump the bytes of the struct when it describes the parameter
// of a failing test.
void PrintTo(const Case& c, std::ostream* os) { *os << c.run.program; }

// One case a program, named by it, so that `-R <program>` picks its own.
class ShowEach : public Show, public ::testing::WithParamInterface<Case> {};

// Runs the program twice with the same input and keys, the argument being the only difference, so
// anything that differs on standard output or in the exit status comes from --show.
TEST_P(ShowEach, DrawsItsListAndKeepsItsOutput) {
  const Case& c = GetParam();
  const dialogue::Outcome plain = dialogue::run(c.run);
  const dialogue::Run shown = withArgs(c.run, {"--show"});
  const dialogue::Outcome outcome = dialogue::run(shown);
  // The two processes may place their nodes at different addresses, so a program that prints
  // addresses could differ here without any fault of --show. Both texts are therefore normalised
  // before they are compared.
  EXPECT_EQ(sameAddresses(outcome.out), sameAddresses(plain.out))
      << dialogue::describe(shown, outcome);
  // The drawing belongs on the terminal alone; a drawing that leaked to standard error would show
  // up here.
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, plain.status);
  EXPECT_FALSE(outcome.timedOut);
  // The added "\n" ties the step's title to the start of a line. The search accepts other steps
  // before and after the expected one, so a case need not list the whole session.
  EXPECT_NE(drawn(outcome).find("\n" + c.step), std::string::npos)
      << "expected on the terminal:\n"
      << c.step << "\nwhat was drawn:\n"
      << drawn(outcome);
}

// The last drawing, when the program ends, is what it never released.
TEST_P(ShowEach, EndsWithWhatItNeverReleased) {
  const Case& c = GetParam();
  const dialogue::Run shown = withArgs(c.run, {"--show"});
  const dialogue::Outcome outcome = dialogue::run(shown);
  const std::string terminal = drawn(outcome);
  const std::string last = "\n" + c.atExit;
  EXPECT_TRUE(terminal.size() >= last.size() &&
              terminal.compare(terminal.size() - last.size(), last.size(), last) == 0)
      << "expected at the end of the terminal:\n"
      << c.atExit << "\nwhat was drawn:\n"
      << terminal;
}

// The blocks and bytes it says are never released are the ones valgrind
// finds in use at exit.
TEST_P(ShowEach, WhatItNeverReleasedIsWhatMemcheckFinds) {
  if (!dialogue::underMemcheck()) {
    GTEST_SKIP() << "compared with valgrind's count under ./test memcheck only";
  }
  const Case& c = GetParam();
  const dialogue::Outcome outcome = dialogue::run(withArgs(c.run, {"--show"}));
  std::smatch found;
  const std::regex inUse("in use at exit: ([0-9,]+) bytes in ([0-9,]+) blocks");
  ASSERT_TRUE(std::regex_search(outcome.memcheck, found, inUse)) << outcome.memcheck;
  const auto number = [](std::string digits) {
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stol(digits);
  };
  long blocks = 0;
  long bytes = 0;
  const std::string terminal = drawn(outcome);
  const std::size_t atExit = terminal.rfind("-- at exit: ");
  ASSERT_NE(atExit, std::string::npos) << terminal;
  const std::string line = terminal.substr(atExit, terminal.find('\n', atExit) - atExit);
  const std::regex counted("([0-9]+) [a-z ]+? \\(([0-9]+) bytes?\\)");
  for (auto at = std::sregex_iterator(line.begin(), line.end(), counted);
       at != std::sregex_iterator(); ++at) {
    blocks += std::stol((*at)[1]);
    bytes += std::stol((*at)[2]);
  }
  EXPECT_EQ(bytes, number(found[1])) << line << outcome.memcheck;
  EXPECT_EQ(blocks, number(found[2])) << line << outcome.memcheck;
}

// The drawing of the step whose first line `c.step` begins with is
// `c.step`, whole.
void expectStep(const Case& c) {
  const dialogue::Outcome outcome = dialogue::run(withArgs(c.run, {"--show"}));
  const std::string terminal = drawn(outcome);
  const std::size_t at = terminal.find("\n" + c.step.substr(0, c.step.find('\n')));
  ASSERT_NE(at, std::string::npos) << terminal;
  // The step's whole drawing, up to the line of the next step or the end.
  const std::size_t next = terminal.find("\n-- ", at + 1);
  EXPECT_EQ(terminal.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1),
            c.step);
}

// A node made and never linked, which the program releases: no step read
// it, so its fields are drawn as never read.
TEST_F(Show, studentbook_ARecordAtNoPositionIsReleasedUnread) {
  expectStep({{.program = "studentbook", .input = "1\n3\n7 abc 2\n2\n5\n", .keys = "ab"},
              "-- step 1: InsPos() - 0 nodes --\n"
              "Start\n"
              " v\n"
              "null\n"
              "released: [ ? ]\n"});
}

TEST_F(Show, staffroll_AnEmployeeAfterNoIdIsReleasedUnread) {
  expectStep({{.program = "staffroll", .input = "2\n7 Ada B Cole 30 99.99\n2\n3\n0\n", .keys = "a"},
              "-- step 1: insertNext() - 0 nodes --\n"
              "list->front, list->rear\n"
              " v\n"
              "null\n"
              "released: [ ? ]\n"});
}

TEST_P(ShowEach, WithoutATerminalNothingChanges) {
  // GetParam returns a const reference to the shared case, so a copy is needed before the terminal
  // can be switched off.
  Case c = GetParam();
  c.run.terminal = false;
  // The baseline is run again without a terminal too. A program that waits for keys, such as
  // staffcards, stops at its first wait then, and comparing it with a run on a terminal would fail
  // for that reason alone.
  const dialogue::Outcome plain = dialogue::run(c.run);
  const dialogue::Outcome outcome = dialogue::run(withArgs(c.run, {"--show=addresses"}));
  EXPECT_EQ(sameAddresses(outcome.out), sameAddresses(plain.out));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, plain.status);
}

// The generated name ends the test's full name, as in
// Suite/ShowEach.DrawsItsListAndKeepsItsOutput/nodewalk. Googletest wants these names unique and
// made of letters, digits and underscores, so a second case for one program would need a different
// naming rule.
INSTANTIATE_TEST_SUITE_P(Suite, ShowEach, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.run.program;
                         });

// Every step point of a program, in the order a run meets them: each step
// is captioned with the list operation it follows, or in a walkthrough the
// statement, and numbered from 1.
struct CaptionCase {
  dialogue::Run run;
  std::vector<std::string> captions;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.run.program; }

// The captions of the steps drawn, in order; a step whose number is not the
// one after the step before is named so, to fail the comparison.
std::vector<std::string> captionsDrawn(const std::string& drawing) {
  static const std::regex header(R"(^-- step (\d+)(?:: (.*))? - [0-9,]+ nodes? --$)");
  std::vector<std::string> captions;
  std::istringstream lines(drawing);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_match(line, found, header)) {
      const bool next = found[1] == std::to_string(captions.size() + 1);
      captions.push_back(next ? found[2].str() : "(step " + found[1].str() + " out of order)");
    }
  }
  return captions;
}

std::vector<CaptionCase> captionCases() {
  const std::vector<std::string> added(5, "add_to_list()");
  std::vector<std::string> tracechain(added);
  tracechain.insert(tracechain.end(), added.begin(), added.begin() + 4);
  for (int i = 0; i < 3; ++i) {
    tracechain.insert(tracechain.end(), {"search_in_list()", "delete_from_list()"});
  }
  return {
      // At the front, at the rear, after 7; delete, display, list, leave.
      {{.program = "staffroll",
        .input = "2\n7 Ada B Cole 30 99.99\n0\n2\n8 Bo C Dee 20 10\n1\n2\n9 Cy D Eve 25 20\n2\n7\n"
                 "1\n8\n3\n9\n4\n0\n",
        .keys = "a"},
       {"insertFront()", "insertRear()", "insertNext()", "deleteNode()", "display()",
        "displayIdList()", "clearList()"}},
      {{.program = "studentbook",
        .input = "1\n1\n7 abc 2\n1\n2\n8 bo 3\n1\n3\n9 cy 4\n2\n2\n8\n3\n7\n70 ann 5\n4\n5\n",
        .keys = "abcdefg"},
       {"InsFront()", "InsBack()", "InsPos()", "DelNode()", "SrchUpdate()", "Display()"}},
      {{.program = "namebook", .input = "1\nbob 7\n5\nAl 9\n4\nbob\n3\n2\nbob\n0\n"},
       {"add()", "insertnode()", "searchname()", "printlist()", "deletenode()", "deletelist()"}},
      {{.program = "staffcards", .input = "7\nAda\nCook\n7\n7\n", .keys = "14325"},
       {"insert()", "search()", "display()", "deleteNode()"}},
      {{.program = "tracechain", .releasesEverything = false}, tracechain},
      {{.program = "mirrorscan", .input = "1\n1\n2\n1\n1\n0\n"},
       {"create()", "create()", "create()", "palin_check()", "release()"}},
      {{.program = "nodecount"}, {"generate()", "length()", "release()"}},
      {{.program = "nodewalk"},
       {"root->x = 12", "conductor = conductor->next", "conductor->x = 42"}},
      {{.program = "lettertrio"},
       {"first->letter = 'x'", "first->next = second", "second->next = third"}},
      {{.program = "letterslots"},
       {"first->slots[0] = 'x'", "first->next = second", "second->next = third"}},
      {{.program = "wordpair", .input = "hello\nworld\n"},
       {"readWord(first->word)", "first->next = second", "readWord(second->word)"}},
  };
}

class ShowCaptions : public Show, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ShowCaptions, NameEachStepsOperationInOrder) {
  const CaptionCase& c = GetParam();
  const dialogue::Run shown = withArgs(c.run, {"--show"});
  const dialogue::Outcome outcome = dialogue::run(shown);
  EXPECT_EQ(outcome.status, dialogue::run(c.run).status) << dialogue::describe(shown, outcome);
  EXPECT_EQ(captionsDrawn(drawn(outcome)), c.captions) << drawn(outcome);
}

INSTANTIATE_TEST_SUITE_P(Suite, ShowCaptions, testing::ValuesIn(captionCases()),
                         [](const testing::TestParamInfo<CaptionCase>& param) {
                           return param.param.run.program;
                         });

// The drawing of step `number`, as drawn on the terminal: from its first
// line to the blank line before the next step.
std::string stepDrawn(const std::string& drawing, int number) {
  const std::string header = "\n-- step " + std::to_string(number);
  const std::size_t start = drawing.find(header);
  if (start == std::string::npos) {
    return "(no step " + std::to_string(number) + ")";
  }
  const std::size_t end = drawing.find("\n\n", start + 1);
  return drawing.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

// A drawing takes the terminal's height less four lines, which stay for
// the dialogue's next prompt, and never fewer than eight lines.
struct SizeCase {
  dialogue::Run run;  // with the terminal's size
  int step;
  std::string drawing;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.run.program << " on " << c.run.columns << "x" << c.run.rows;
}

class ShowOnATerminalOfItsSize : public Show, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ShowOnATerminalOfItsSize, TakesItsHeightLessTheRoomForThePrompt) {
  const SizeCase& c = GetParam();
  const dialogue::Run shown = withArgs(c.run, {"--show"});
  const dialogue::Outcome outcome = dialogue::run(shown);
  EXPECT_EQ(stepDrawn(drawn(outcome), c.step), c.drawing) << drawn(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Suite, ShowOnATerminalOfItsSize,
    testing::Values(
        // 15 rows: the eleven lines the whole list takes.
        SizeCase{{.program = "nodecount", .columns = 80, .rows = 15},
                 1,
                 "-- step 1: generate() - 10 nodes --\n"
                 "list\n"
                 " v\n"
                 "+---+     +---+     +---+     +---+     +---+     +---+     +---+     +---+\n"
                 "| 9 | --> | 8 | --> | 7 | --> | 6 | --> | 5 | --> | 4 | --> | 3 | --> | 2 |\n"
                 "+---+     +---+     +---+     +---+     +---+     +---+     +---+     +---+\n"
                 "new       new       new       new       new       new       new       new\n"
                 "     +---+     +---+\n"
                 " --> | 1 | --> | 0 | --> null\n"
                 "     +---+     +---+\n"
                 "     new       new\n"},
        // 14 rows leave ten lines: one row, the middle of the list left out.
        SizeCase{
            {.program = "nodecount", .columns = 80, .rows = 14},
            1,
            "-- step 1: generate() - 10 nodes --\n"
            "list\n"
            " v\n"
            "+---+     +---+     +---+                               +---+     +---+\n"
            "| 9 | --> | 8 | --> | 7 | --> ... 5 more, 5 new ... --> | 1 | --> | 0 | --> null\n"
            "+---+     +---+     +---+                               +---+     +---+\n"
            "new       new       new                                 new       new\n"},
        // Five rows: eight lines, one fewer than the unchanged list needs.
        SizeCase{{.program = "nodecount", .columns = 80, .rows = 5},
                 2,
                 "-- step 2: length() - 10 nodes --\n"
                 "list\n"
                 " v\n"
                 "+---+     +---+     +---+                        +---+     +---+     +---+\n"
                 "| 9 | --> | 8 | --> | 7 | --> ... 4 more ... --> | 2 | --> | 1 | --> | 0 |\n"
                 "+---+     +---+     +---+                        +---+     +---+     +---+\n"
                 " --> null\n"},
        // Eight lines, all of them for the three nodes on 30 columns.
        SizeCase{{.program = "lettertrio", .columns = 30, .rows = 5},
                 3,
                 "-- step 3: sec... - 3 nodes --\n"
                 "first     second       third\n"
                 " v         v            v\n"
                 "+---+     +---+        +---+\n"
                 "| x | --> | y | -----> | z |\n"
                 "+---+     +---+        +---+\n"
                 "          relinked     new\n"
                 " --> null\n"}),
    [](const testing::TestParamInfo<SizeCase>& param) {
      return param.param.run.program + "_" + std::to_string(param.param.run.columns) + "x" +
             std::to_string(param.param.run.rows);
    });

TEST_F(Show, nodewalk_AddressesAreTheOnesTheProgramWrites) {
  // One run supplies both sides of the check, since an address printed by another run could
  // differ.
  const dialogue::Outcome outcome =
      dialogue::run(withArgs({.program = "nodewalk"}, {"--show=addresses"}));
  const std::string marker = "The address of conductor is ";
  const std::size_t at = outcome.out.find(marker);
  // This has to be an assertion that stops the test: with npos the start computed below would wrap
  // round and cut out unrelated text.
  ASSERT_NE(at, std::string::npos) << outcome.out;
  const std::size_t start = at + marker.size();
  // Takes the address up to the end of its line. If no newline followed, the huge count would make
  // substr take the rest of the output.
  const std::string second = outcome.out.substr(start, outcome.out.find('\n', start) - start);
  // root's next holds the second node's address, which sits under its box.
  EXPECT_NE(drawn(outcome).find("| 12 | next " + second + " |"), std::string::npos)
      << drawn(outcome);
  EXPECT_NE(drawn(outcome).find("at " + second), std::string::npos) << drawn(outcome);
}

TEST_F(Show, letterslots_UnicodeAndColourWhereTheTerminalHasThem) {
  // These calls override what SetUp chose, before the program is started.
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("NO_COLOR");
  const dialogue::Outcome colour = dialogue::run(withArgs({.program = "letterslots"}, {"--show"}));
  // The expected text starts with the escape sequence for green and resets the colour right after
  // the box, so the arrow and null stay uncoloured. The shaded cells stand where the ASCII drawing
  // has '?'.
  EXPECT_NE(drawn(colour).find("\x1b[32m│ x │ ░ │ ░ │\x1b[0m ──▶ null"), std::string::npos)
      << dialogue::escape(drawn(colour));
  // Only the colour is switched off again; the locale stays UTF-8, which shows that the two
  // settings work independently.
  setenv("NO_COLOR", "1", 1);
  const dialogue::Outcome plain = dialogue::run(withArgs({.program = "letterslots"}, {"--show"}));
  EXPECT_NE(drawn(plain).find("│ x │ ░ │ ░ │ ──▶ null"), std::string::npos)
      << dialogue::escape(drawn(plain));
  // Looks for the escape character in everything the terminal received, not just around the last
  // box.
  EXPECT_EQ(drawn(plain).find('\x1b'), std::string::npos);
}

// Does not derive from Show, so these tests run with whatever locale and colour settings the
// caller has. They compare no drawings.
class CommandLine : public testing::TestWithParam<suite::Program> {};

TEST_P(CommandLine, HelpVersionAndUsageErrors) {
  const std::string program(GetParam().name);
  const std::string usage =
      "Usage: " + program +
      " [--show | --show=addresses] [--record[=addresses] FILE.html] [--help] [--version]\n";

  const dialogue::Outcome help = dialogue::run(withArgs({.program = program}, {"--help"}));
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind(usage + program + " - ", 0), 0U) << help.out;
  EXPECT_NE(help.out.find("\n  --show=addresses "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  --show=moves "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  --record=moves FILE.html\n"), std::string::npos) << help.out;

  const dialogue::Outcome version = dialogue::run(withArgs({.program = program}, {"--version"}));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, program + " " SUITE_VERSION "\n");
  EXPECT_EQ(version.err, "");

  const struct {
    std::string argument;
    std::string complaint;
  } wrong[] = {{"--bogus", "unknown option '--bogus'"}, {"extra", "unexpected argument 'extra'"}};
  for (const auto& w : wrong) {
    const dialogue::Outcome refused =
        dialogue::run(withArgs({.program = program, .input = "0\n"}, {"--show", w.argument}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.tty, "");
    EXPECT_EQ(refused.err,
              std::string(program).append(": ").append(w.complaint).append("\n").append(usage));
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, CommandLine, testing::ValuesIn(suite::kPrograms),
                         [](const testing::TestParamInfo<suite::Program>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
