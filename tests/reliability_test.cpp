// Reliability of every program that reads input, run as a real process:
// hostile input at a numeric prompt, over-long and odd texts, Windows line
// endings and the end of input at every prompt, signals during each kind
// of key wait, keys typed together at each and Ctrl-D at each; --show and
// --record running out of memory; and the memory check itself. What one
// program says when memory runs out is tested in that program's own file.
// Each program is described once by a Profile; the tables are built from the
// profiles and a list of hostile inputs.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "recorded_page.h"
#include "texts.h"

namespace {

// A literal whole, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// One read of a dialogue: what the program writes before it reads, the
// token (with the white space after it) typed for that read, and what the
// program writes when the input ends at that read instead (when it differs
// from the profile's endOut).
struct Step {
  std::string out;
  std::string token;
  std::optional<std::string> end;
};

// How one program is driven through the reliability tables.
struct Profile {
  std::string program;
  // Typing one record, and the output up to and including the prompt of the
  // numeric read that follows, where the hostile input goes. Empty for a
  // program without a numeric read.
  std::string record;
  std::string recordOut;
  // What that prompt wrote on the line where the number is typed, written
  // again after each notice ("" for a read without a prompt).
  std::string again;
  // After the hostile input: showing the record and leaving, and the output
  // from that same read on (a notice for the hostile input comes first).
  std::string show;
  std::string showOut;
  std::string keys;  // typed, one per key wait, through the whole run
  int status;
  // A run through every prompt; cut after any step, the output is that of
  // the steps up to and including the next prompt, then what the program
  // writes when the input ends there.
  std::vector<Step> walk;
  std::string walkEndOut;  // written after the last step's token
  std::string endOut;      // written when the input ends at a prompt
  std::string walkKeys;
  int walkStatus;
  int endStatus;  // the exit status when the input ends at a prompt
};

// --- staffroll -------------------------------------------------------------

Profile staffroll() {
  return {.program = "staffroll",
          .record = "2\n7 Ada B C 30 250 1\n",
          .recordOut = texts::staffroll::pass + texts::staffroll::fieldPrompts +
                       texts::staffroll::modeMenu + "\n7 " + texts::staffroll::pass,
          .again = texts::staffroll::optionAgain,
          .show = "4\n0\n",
          .showOut = "7 " + texts::staffroll::pass,
          .keys = "q",
          .status = 'q',
          .walk = {{texts::staffroll::pass, "2\n"},
                   {"Employee ID: ", "7\n"},
                   {"First Name: ", "Ada\n"},
                   {"Middle Name: ", "B\n"},
                   {"Last Name: ", "C\n"},
                   {"Employee Age: ", "30\n"},
                   {"Employee Salary: ", "250\n"},
                   {texts::staffroll::modeMenu, "1\n"},
                   {"\n7 " + texts::staffroll::pass, "1\n"},
                   {"Delete which employee ID: ", "9\n"},
                   {"7 " + texts::staffroll::pass, "3\n"},
                   {"Display which Employee ID: ", "7\n"},
                   {"\nEmployee ID: 7\nFirst Name: Ada\nMiddle Name: B\nLast Name: C\nAge: 30"
                    "\nSalary: 250.000000" +
                        texts::staffroll::pass,
                    "2\n"},
                   {"Employee ID: ", "8 "},
                   {"First Name: ", "D "},
                   {"Middle Name: ", "E "},
                   {"Last Name: ", "F "},
                   {"Employee Age: ", "1 "},
                   {"Employee Salary: ", "1.5 "},
                   {texts::staffroll::modeMenu, "2 "},
                   {"After which employee ID: ", "7\n"},
                   {"\n7 8 " + texts::staffroll::pass, "4\n"},
                   {"7 8 " + texts::staffroll::pass, "0\n"}},
          .walkEndOut = "",
          .endOut = "",
          .walkKeys = "e",
          .walkStatus = 'e',
          .endStatus = 'e'};
}

// --- studentbook -----------------------------------------------------------

Profile studentbook() {
  const std::string keys(16, 'k');
  return {.program = "studentbook",
          .record = "1\n2\n7 Ann 3\n",
          .recordOut = texts::studentbook::pass + texts::studentbook::insertAt +
                       texts::studentbook::details + texts::studentbook::pause +
                       texts::studentbook::pass,
          .again = texts::studentbook::optionAgain,
          .show = "4\n5\n",
          .showOut = " Linked List is \nStart->[7,Ann,3]->Null\n" + texts::studentbook::pause +
                     texts::studentbook::pass + texts::studentbook::end,
          .keys = keys,
          .status = 5,
          .walk = {{texts::studentbook::pass, "1\n"},
                   {texts::studentbook::insertAt, "1\n"},
                   {texts::studentbook::details, "7 "},
                   {"", "Ann "},
                   {"", "3\n"},
                   {" Node has been inserted at Front Successfully !!" + texts::studentbook::pause +
                        texts::studentbook::pass,
                    "1\n"},
                   {texts::studentbook::insertAt, "3\n"},
                   {texts::studentbook::details, "9 Bo 4\n"},
                   {texts::studentbook::askPosition, "1\n"},
                   {texts::studentbook::pause + texts::studentbook::pass, "3\n"},
                   {texts::studentbook::askSearch, "7\n"},
                   {" Node with Student Id 7 found inthe List !\n"
                    " Read the New Id,Name and Sem forthe Student\n",
                    "8 Cy 5\n"},
                   {texts::studentbook::pause + texts::studentbook::pass, "2\n"},
                   {texts::studentbook::askDelete, "9\n"},
                   {texts::studentbook::pause + texts::studentbook::pass, "4\n"},
                   {" Linked List is \nStart->[8,Cy,5]->Null\n" + texts::studentbook::pause +
                        texts::studentbook::pass,
                    "5\n"}},
          .walkEndOut = texts::studentbook::end,
          .endOut = texts::studentbook::end,
          .walkKeys = keys,
          .walkStatus = 5,
          .endStatus = 5};
}

// --- namebook --------------------------------------------------------------

Profile namebook() {
  return {.program = "namebook",
          .record = "1\nAnn 7\n",
          .recordOut = texts::namebook::menu + texts::namebook::entry + texts::namebook::menu,
          .again = "",  // the menu's choice has no prompt
          .show = "3\n0\n",
          .showOut = texts::namebook::shown("Ann", 7) + texts::namebook::menu,
          .keys = "",
          .status = 0,
          .walk = {{texts::namebook::menu, "1\n"},
                   {texts::namebook::namePrompt, "bob\n"},
                   {texts::namebook::idPrompt, "2\n"},
                   {texts::namebook::menu, "5\n"},
                   {texts::namebook::namePrompt, "alice "},
                   {texts::namebook::idPrompt, "1\n"},
                   {texts::namebook::menu, "4\n"},
                   {texts::namebook::namePrompt, "bob\n"},
                   {texts::namebook::shown("bob", 2) + texts::namebook::menu, "2\n"},
                   {texts::namebook::namePrompt, "zed\n"},
                   {texts::namebook::notFound("zed") + texts::namebook::menu, "3\n"},
                   {texts::namebook::shown("alice", 1) + texts::namebook::shown("bob", 2) +
                        texts::namebook::menu,
                    "9\n"},
                   {texts::namebook::menu, "0\n"}},
          .walkEndOut = "",
          .endOut = "",
          .walkKeys = "",
          .walkStatus = 0,
          .endStatus = 0};
}

// --- staffcards ------------------------------------------------------------

using texts::staffcards::card;

Profile staffcards() {
  return {
      .program = "staffcards",
      .record = "7\nAnn Lee\nClerk\n",
      .recordOut = texts::staffcards::start + texts::staffcards::choice +
                   texts::staffcards::insertPrompts + texts::staffcards::choice +
                   texts::staffcards::searchPrompt,
      .again = texts::staffcards::searchAgain,
      .show = "7\n",
      .showOut = texts::staffcards::found(card(7, "Ann Lee", "Clerk")) + texts::staffcards::choice,
      .keys = "145",
      .status = 0,
      .walk = {{texts::staffcards::start + texts::staffcards::choice +
                    texts::staffcards::numberPrompt,
                "7\n"},
               {texts::staffcards::namePrompt, "Ann Lee\n"},
               {texts::staffcards::designationPrompt, "Clerk\n"},
               {texts::staffcards::choice + texts::staffcards::searchPrompt, "7\n"},
               {texts::staffcards::found(card(7, "Ann Lee", "Clerk")) + texts::staffcards::choice +
                    texts::staffcards::deletePrompt,
                "9\n"}},
      .walkEndOut = texts::staffcards::notFound(9) + texts::staffcards::choice +
                    card(7, "Ann Lee", "Clerk") + texts::staffcards::choice,
      .endOut = "",
      .walkKeys = "14235",
      .walkStatus = 0,
      .endStatus = 0};
}

// --- mirrorscan ------------------------------------------------------------

const std::string kPalindrome = "\n" + texts::mirrorscan::palindrome;
const std::string kNotPalindrome = "\n" + texts::mirrorscan::notPalindrome;

Profile mirrorscan() {
  return {.program = "mirrorscan",
          .record = "5\n1\n6\n1\n",
          .recordOut = texts::mirrorscan::title + texts::mirrorscan::numberPrompt +
                       texts::mirrorscan::continuePrompt + texts::mirrorscan::numberPrompt +
                       texts::mirrorscan::continuePrompt + texts::mirrorscan::numberPrompt,
          .again = texts::mirrorscan::numberPrompt,
          .show = "5\n0\n",
          .showOut = texts::mirrorscan::continuePrompt + kPalindrome,
          .keys = "",
          .status = 0,
          .walk = {{texts::mirrorscan::title + texts::mirrorscan::numberPrompt, "1\n", "\n"},
                   {texts::mirrorscan::continuePrompt, "1\n", kPalindrome},
                   {texts::mirrorscan::numberPrompt, "2\n", kPalindrome},
                   {texts::mirrorscan::continuePrompt, "7\n", kNotPalindrome},
                   {texts::mirrorscan::numberPrompt, "1\n", kNotPalindrome},
                   {texts::mirrorscan::continuePrompt, "0\n", kPalindrome}},
          .walkEndOut = kPalindrome,
          .endOut = "",
          .walkKeys = "",
          .walkStatus = 0,
          .endStatus = 0};
}

// --- wordpair --------------------------------------------------------------

Profile wordpair() {
  return {.program = "wordpair",
          .walk = {{texts::wordpair::prompt, "hello\n", ""},
                   {texts::wordpair::prompt, "World\n", "hello => \n"}},
          .walkEndOut = "hello => \nWorld => \n",
          .endOut = "",
          .walkKeys = "",
          .walkStatus = 0,
          .endStatus = 0};
}

std::vector<Profile> profiles() {
  return {staffroll(), studentbook(), namebook(), staffcards(), mirrorscan(), wordpair()};
}

void PrintTo(const Profile& p, std::ostream* os) { *os << p.program; }

struct ProgramName {
  std::string operator()(const testing::TestParamInfo<Profile>& info) const {
    return info.param.program;
  }
};

// --- Hostile input at a numeric prompt -------------------------------------

struct Hostile {
  const char* name;
  std::string text;  // typed at the numeric prompt, ending its line
  int notices;       // "Please enter a number." lines it earns, each asking again
};

std::vector<Hostile> hostileInputs() {
  return {
      {"Letters", "abc\n", 1},
      {"Symbols", "#$%&*\n", 1},
      {"LettersAfterDigits", "12abc\n", 1},
      {"FractionAtAnIntegerPrompt", "3.5\n", 1},
      {"JustBeyond32Bits", "2147483648\n", 1},
      {"JustBelow32Bits", "-2147483649\n", 1},
      {"FarBeyond64Bits", "123456789012345678901234567890\n", 1},
      {"SignAlone", "-\n", 1},
      {"PlusAlone", "+\n", 1},
      {"SignsTwice", "--5\n", 1},
      {"ThousandsOfDigits", std::string(10000, '9') + "\n", 1},
      {"ThousandsOfLetters", std::string(10000, 'x') + "\n", 1},
      {"InvalidUtf8", "\xff\xfe\xc3\x28\n", 1},
      {"ControlCharacters", "\x01\x02\x1b[A\n", 1},
      {"OneNoticeALine", "a b c\nd\n", 2},
      {"NulBytesAreIgnored", bytes("\0\0\0\n"), 0},
      {"CarriageReturnsAreWhiteSpace", "\r\r\n", 0},
      {"BlankLines", "\n\n \t \n", 0},
  };
}

struct HostileCase {
  std::string name;
  Profile profile;
  Hostile hostile;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  for (const Profile& profile : profiles()) {
    if (profile.record.empty()) {
      continue;
    }
    for (const Hostile& hostile : hostileInputs()) {
      cases.push_back({profile.program + "_" + hostile.name, profile, hostile});
    }
  }
  return cases;
}

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, IsRefusedAndTheRecordTypedBeforeSurvives) {
  const HostileCase& c = GetParam();
  const Profile& p = c.profile;
  const dialogue::Run run{
      .program = p.program, .input = p.record + c.hostile.text + p.show, .keys = p.keys};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out,
            p.recordOut + repeat(texts::numberExpected + p.again, c.hostile.notices) + p.showOut)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, p.status) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Suite, HostileInput, testing::ValuesIn(hostileCases()),
                         support::CaseName());

// --- Windows line endings and the end of input at every prompt --------------

std::string walkInput(const Profile& p, std::size_t steps) {
  std::string input;
  for (std::size_t i = 0; i < steps; ++i) {
    input += p.walk[i].token;
  }
  return input;
}

std::string walkOutput(const Profile& p, std::size_t steps) {
  std::string out;
  for (std::size_t i = 0; i <= steps && i < p.walk.size(); ++i) {
    out += p.walk[i].out;
  }
  if (steps == p.walk.size()) {
    return out + p.walkEndOut;
  }
  return out + p.walk[steps].end.value_or(p.endOut);
}

std::string withCrLf(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return converted;
}

class WholeWalk : public testing::TestWithParam<Profile> {};

TEST_P(WholeWalk, RunsTheSameWithWindowsLineEndings) {
  const Profile& p = GetParam();
  for (const bool crlf : {false, true}) {
    const std::string input = walkInput(p, p.walk.size());
    const dialogue::Run run{
        .program = p.program, .input = crlf ? withCrLf(input) : input, .keys = p.walkKeys};
    const dialogue::Outcome outcome = dialogue::run(run);
    EXPECT_EQ(outcome.out, walkOutput(p, p.walk.size())) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.status, p.walkStatus) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.err, "");
  }
}

// The walk cut after each step in turn: every prompt meets the end of input.
TEST_P(WholeWalk, EndsCleanlyWhenTheInputEndsAtAnyPrompt) {
  const Profile& p = GetParam();
  for (std::size_t steps = 0; steps < p.walk.size(); ++steps) {
    SCOPED_TRACE("input ends at the prompt of step " + std::to_string(steps));
    const dialogue::Run run{.program = p.program, .input = walkInput(p, steps), .keys = p.walkKeys};
    const dialogue::Outcome outcome = dialogue::run(run);
    EXPECT_FALSE(outcome.timedOut) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.out, walkOutput(p, steps)) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.status, p.endStatus) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, WholeWalk, testing::ValuesIn(profiles()), ProgramName());

// --- Texts: over-long, across the input buffer, odd bytes -------------------

struct TextCase {
  const char* name;
  std::string program;
  std::string input;
  std::string keys;
  std::string out;
  int status;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

std::string rosterShown(const std::string& first) {
  return texts::staffroll::pass + texts::staffroll::fieldPrompts + texts::staffroll::modeMenu +
         "\n7 " + texts::staffroll::pass +
         "Display which Employee ID: \nEmployee ID: 7\nFirst Name: " + first +
         "\nMiddle Name: B\nLast Name: C\nAge: 30\nSalary: 250.000000" + texts::staffroll::pass;
}

// The output of `count` insertions of id 7 at the rear, one after another.
std::string rosterInsertions(int count) {
  std::string out;
  std::string ids;
  for (int i = 0; i < count; ++i) {
    ids += "7 ";
    out += texts::staffroll::pass;
    out += texts::staffroll::fieldPrompts;
    out += texts::staffroll::modeMenu;
    out += "\n";
    out += ids;
  }
  return out;
}

std::vector<TextCase> textCases() {
  return {
      // Longer than the console's read buffer: the cut and the drop span refills.
      {"staffroll_NameOfTenThousandLetters", "staffroll",
       "2\n7 " + std::string(10000, 'A') + " B C 30 250 1\n3 7\n0\n", "q",
       rosterShown(std::string(19, 'A')), 'q'},
      {"staffroll_NulBytesInANameAreDropped", "staffroll",
       bytes("2\n7 A\0d\0a B C 30 250 1\n3 7\n0\n"), "q", rosterShown("Ada"), 'q'},
      {"staffroll_InvalidUtf8NameIsKeptByteForByte", "staffroll",
       "2\n7 \xff\xc3\x28\xe2\x82 B C 30 250 1\n3 7\n0\n", "q", rosterShown("\xff\xc3\x28\xe2\x82"),
       'q'},
      {"studentbook_NameOfTenThousandLetters", "studentbook",
       "1\n2\n7 " + std::string(10000, 'N') + " 3\n4\n5\n", std::string(8, 'k'),
       texts::studentbook::pass + texts::studentbook::insertAt + texts::studentbook::details +
           texts::studentbook::pause + texts::studentbook::pass + " Linked List is \nStart->[7," +
           std::string(27, 'N') + ",3]->Null\n" + texts::studentbook::pause +
           texts::studentbook::pass + texts::studentbook::end,
       5},
      {"namebook_NameOfTenThousandLettersAndInvalidUtf8", "namebook",
       "1\n" + std::string(10000, 'n') + " 7\n5\n\xc3\x28\xff 8\n3\n0\n", "",
       texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
           texts::namebook::entry + texts::namebook::menu +
           texts::namebook::shown(std::string(19, 'n'), 7) +
           texts::namebook::shown("\xc3\x28\xff", 8) + texts::namebook::menu,
       0},
      {"staffcards_LinesOfTenThousandCharacters", "staffcards",
       "7\n" + std::string(10000, 'a') + "\n" + std::string(10000, 'd') + "\n", "135",
       texts::staffcards::start + texts::staffcards::choice + texts::staffcards::insertPrompts +
           texts::staffcards::choice + card(7, std::string(22, 'a'), std::string(29, 'd')) +
           texts::staffcards::choice,
       0},
      {"staffcards_WindowsLinesNulBytesAndInvalidUtf8", "staffcards",
       bytes("7 extra\r\nAnn\0 Lee\r\n\xff\xfe Clerk\r\n"), "135",
       texts::staffcards::start + texts::staffcards::choice + texts::staffcards::insertPrompts +
           texts::staffcards::choice + card(7, "Ann Lee", "\xff\xfe Clerk") +
           texts::staffcards::choice,
       0},
      {"staffcards_EmptyLinesAreEmptyTexts", "staffcards", "7\n\n\n", "135",
       texts::staffcards::start + texts::staffcards::choice + texts::staffcards::insertPrompts +
           texts::staffcards::choice + card(7, "", "") + texts::staffcards::choice,
       0},
      {"wordpair_WordsOfTenThousandLetters", "wordpair",
       std::string(10000, 'w') + " " + std::string(10000, 'v') + "\n", "",
       texts::wordpair::prompt + texts::wordpair::prompt + std::string(64, 'w') + " => \n" +
           std::string(64, 'v') + " => \n",
       0},
      {"wordpair_NulBytesAndInvalidUtf8", "wordpair", bytes("\0\0a\0b\n\xe2\x82\n"), "",
       texts::wordpair::prompt + texts::wordpair::prompt + "ab => \n\xe2\x82 => \n", 0},
      {"staffroll_ManyRecordsOnOneEndlessLine", "staffroll",
       repeat("2 7 Ada B C 30 250 1 ", 300) + "0", "q",
       rosterInsertions(300) + texts::staffroll::pass, 'q'},
  };
}

class Texts : public testing::TestWithParam<TextCase> {};

TEST_P(Texts, AreCutOrKeptAsTheConsoleDefines) {
  const TextCase& c = GetParam();
  const dialogue::Run run{.program = c.program, .input = c.input, .keys = c.keys};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, c.out) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, c.status) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Suite, Texts, testing::ValuesIn(textCases()), support::CaseName());

// --- Signals during each kind of key wait ----------------------------------

// A program brought to a key wait: the input before it, the keys pressed
// before it, and the keys that finish the run after a stop and a continue.
struct KeyWait {
  const char* name;
  std::string program;
  std::string input;
  std::string keysBefore;
  std::string keysAfter;
  int status;  // after keysAfter
};

std::vector<KeyWait> keyWaits() {
  return {
      // getch after the menu loop.
      {"staffroll_FinalKey", "staffroll", "2\n7 Ada B C 30 250 1\n0\n", "", "q", 'q'},
      // getch at the pause after a choice.
      {"studentbook_Pause", "studentbook", "1\n2\n7 Ann 3\n5\n", "", "kk", 5},
      // getche for the menu choice, with a card already in the list.
      {"staffcards_Choice", "staffcards", "7\nAnn\nClerk\n", "1", "5", 0},
  };
}

struct Interruption {
  const char* name;
  std::string typed;  // typed on the terminal; empty: the signal is sent
  int signal;
};

struct SignalCase {
  std::string name;
  KeyWait wait;
  Interruption interruption;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

std::vector<SignalCase> signalCases() {
  const std::vector<Interruption> interruptions = {
      {"CtrlC", "\x03", SIGINT}, {"Term", "", SIGTERM}, {"Hangup", "", SIGHUP}};
  std::vector<SignalCase> cases;
  for (const KeyWait& wait : keyWaits()) {
    for (const Interruption& interruption : interruptions) {
      cases.push_back({std::string(wait.name) + "_" + interruption.name, wait, interruption});
    }
  }
  return cases;
}

using dialogue::freshTerminalSettings;
using dialogue::sameSettings;

// Brings the program of `wait` to its key wait and returns the terminal's
// settings from before the program touched them.
termios reachKeyWait(dialogue::Session& session, const KeyWait& wait) {
  const termios before = freshTerminalSettings();
  EXPECT_NE(before.c_lflag & ICANON, 0U);
  for (const char key : wait.keysBefore) {
    EXPECT_TRUE(session.pressKey(key));
  }
  EXPECT_TRUE(session.waitForKeyWait()) << wait.program << " never waited for a key";
  return before;
}

class KeyWaitSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(KeyWaitSignal, EndsTheProgramAndRestoresTheTerminal) {
  const SignalCase& c = GetParam();
  dialogue::Session session({.program = c.wait.program, .input = c.wait.input});
  const termios before = reachKeyWait(session, c.wait);
  if (c.interruption.typed.empty()) {
    session.kill(c.interruption.signal);
  } else {
    session.type(c.interruption.typed);
  }
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.signal, c.interruption.signal)
      << dialogue::describe({.program = c.wait.program}, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(sameSettings(session.settings(), before)) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(Suite, KeyWaitSignal, testing::ValuesIn(signalCases()),
                         support::CaseName());

void PrintTo(const KeyWait& c, std::ostream* os) { *os << c.name; }

class KeyWaitStop : public testing::TestWithParam<KeyWait> {};

TEST_P(KeyWaitStop, CtrlZRestoresTheTerminalAndTheWaitGoesOnAfterContinue) {
  if (dialogue::underMemcheck()) {
    GTEST_SKIP() << "a program under valgrind does not stop on a stop signal";
  }
  const KeyWait& c = GetParam();
  dialogue::Session session({.program = c.program, .input = c.input});
  const termios before = reachKeyWait(session, c);
  session.type("\x1a");
  ASSERT_TRUE(session.waitForStop()) << c.program << " did not stop on Ctrl-Z";
  EXPECT_TRUE(sameSettings(session.settings(), before)) << "changed while stopped";
  session.resume();
  for (const char key : c.keysAfter) {
    EXPECT_TRUE(session.pressKey(key)) << c.program << " did not wait again after continue";
  }
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.signal, 0) << dialogue::describe({.program = c.program}, outcome);
  EXPECT_EQ(outcome.status, c.status) << dialogue::describe({.program = c.program}, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(sameSettings(session.settings(), before)) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(Suite, KeyWaitStop, testing::ValuesIn(keyWaits()), support::CaseName());

// --- Keys typed together at each kind of key wait -----------------------------
//
// Every byte typed on the terminal while a key wait is on belongs to the
// keys: the wait takes one key, and the rest are kept, in order, for the key
// waits that follow; none of them reaches a line read, nor the shell after
// the program. Each case types its keys in one write, with standard input on
// the terminal and with standard input a pipe.

// After the keys typed together: a line sent (or typed, with standard input
// on the terminal) once standard output shows `after`, or, when `after` is
// empty, a key pressed at the next wait.
struct Then {
  std::string after;
  std::string sent;
};

struct TogetherCase {
  const char* name;
  dialogue::Run run;     // its input is what comes before the first key wait
  std::string together;  // typed in one write at the first key wait
  std::vector<Then> then;
  std::string out;
  int status;
};

void PrintTo(const TogetherCase& c, std::ostream* os) { *os << c.name; }

std::vector<TogetherCase> togetherCases() {
  using namespace texts::staffcards;
  const std::string invalid = "\n Invalid choice.";
  const std::string cardAdded = insertPrompts + choice + card(7, "Ann", "Clerk") + choice;
  const std::vector<Then> typedCard = {
      {numberPrompt, "7\n"}, {namePrompt, "Ann\n"}, {designationPrompt, "Clerk\n"}};
  std::vector<Then> choiceThenCard = {{"", "1"}};
  choiceThenCard.insert(choiceThenCard.end(), typedCard.begin(), typedCard.end());
  std::vector<Then> cardThenShowAndLeave = typedCard;
  for (const char* key : {"3", "5"}) {
    choiceThenCard.push_back({"", key});
    cardThenShowAndLeave.push_back({"", key});
  }
  const std::string studentbookOut = texts::studentbook::pass + " Linked List is \nEmpty List\n" +
                                     texts::studentbook::pause + texts::studentbook::pass +
                                     texts::studentbook::end;
  return {
      // staffroll's one wait ends the program: the second key is dropped,
      // not left for the shell.
      {"staffroll_FinalKey_InputOnTerminal",
       {.program = "staffroll", .input = "0\n", .inputOnTerminal = true},
       "ab",
       {},
       texts::staffroll::pass,
       'a'},
      {"staffroll_FinalKey_InputPiped",
       {.program = "staffroll", .input = "0\n"},
       "ab",
       {},
       texts::staffroll::pass,
       'a'},
      // The second key answers the next pause, without a wait; the third is
      // dropped at the end.
      {"studentbook_Pause_InputOnTerminal",
       {.program = "studentbook", .input = "4\n", .inputOnTerminal = true},
       "abc",
       {{texts::studentbook::pause + texts::studentbook::pass, "5\n"}},
       studentbookOut,
       5},
      {"studentbook_Pause_InputPiped",
       {.program = "studentbook", .input = "4\n5\n"},
       "abc",
       {},
       studentbookOut,
       5},
      // Two choices at once are two choices; the number read after them is
      // the one typed for it.
      {"staffcards_TwoChoices_InputOnTerminal",
       {.program = "staffcards", .inputOnTerminal = true},
       "99",
       choiceThenCard,
       start + choice + invalid + choice + invalid + choice + cardAdded,
       0},
      // A key typed with the choice 1 is dropped with what was typed ahead
      // when the name is asked for: the menu then waits for a new key.
      {"staffcards_InsertAndAKey_InputOnTerminal",
       {.program = "staffcards", .inputOnTerminal = true},
       "1x",
       cardThenShowAndLeave,
       start + choice + cardAdded,
       0},
      {"staffcards_InsertAndAKey_InputPiped",
       {.program = "staffcards", .input = "7\nAnn\nClerk\n"},
       "1x",
       {{"", "3"}, {"", "5"}},
       start + choice + cardAdded,
       0},
  };
}

class KeysTypedTogether : public testing::TestWithParam<TogetherCase> {};

TEST_P(KeysTypedTogether, AreKeysForTheWaitsThatFollowAndNothingElse) {
  const TogetherCase& c = GetParam();
  dialogue::Session session(c.run);
  ASSERT_TRUE(session.waitForKeyWait()) << c.run.program << " never waited for a key";
  session.type(c.together);
  for (const Then& then : c.then) {
    if (then.after.empty()) {
      EXPECT_TRUE(session.pressKey(then.sent[0])) << "no key wait for " << then.sent;
    } else {
      EXPECT_TRUE(session.waitForOutput(then.after))
          << "never wrote " << dialogue::escape(then.after);
      session.send(then.sent);
    }
  }
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, c.out) << dialogue::describe(c.run, outcome);
  EXPECT_EQ(outcome.status, c.status) << dialogue::describe(c.run, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(session.unreadOnTerminal(), 0) << "keys were left for the shell";
}

INSTANTIATE_TEST_SUITE_P(Suite, KeysTypedTogether, testing::ValuesIn(togetherCases()),
                         support::CaseName());

// A paste far longer than a terminal's line (4 KiB), in one write at
// staffcards' menu: every key is a choice, in order, the last one the exit.
// The longer paste does not fit in the terminal's queue at once: its rest
// comes as the keys before it are read.
struct PasteCase {
  const char* name;
  int invalidChoices;  // that many 9s, then 5
  bool inputOnTerminal;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class LongPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(LongPaste, EveryKeyIsAChoice) {
  using namespace texts::staffcards;
  const PasteCase& c = GetParam();
  const dialogue::Run run{.program = "staffcards", .inputOnTerminal = c.inputOnTerminal};
  const std::string answer = "\n Invalid choice." + choice;
  std::string expected = start + choice;
  for (int i = 0; i < c.invalidChoices; ++i) {
    expected += answer;
  }
  dialogue::Session session(run);
  ASSERT_TRUE(session.waitForKeyWait()) << "staffcards never waited for a key";
  session.type(std::string(static_cast<std::size_t>(c.invalidChoices), '9') + "5");
  // The exit is among the keys: a menu that waits again has lost some, and
  // is ended by a 5 pressed now.
  EXPECT_FALSE(session.waitForKeyWait() && session.pressKey('5'))
      << "the menu waited for a key after the whole paste";
  const dialogue::Outcome outcome = session.finish();
  // Compared whole, but told in short: a difference of megabytes is no help.
  EXPECT_TRUE(outcome.out == expected) << dialogue::occurrences(outcome.out, answer) << " of "
                                       << c.invalidChoices << " invalid choices answered\n"
                                       << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
  EXPECT_EQ(session.unreadOnTerminal(), 0) << "keys were left for the shell";
}

INSTANTIATE_TEST_SUITE_P(
    Suite, LongPaste,
    testing::Values(PasteCase{"staffcards_TenThousandKeys_InputOnTerminal", 9999, true},
                    PasteCase{"staffcards_FortyThousandKeys_InputPiped", 39999, false}),
    support::CaseName());

// --- Ctrl-D at each kind of key wait -----------------------------------------
//
// Ctrl-D at a key wait ends the input as it does on an empty line: the
// program ends as at the end of its input, although standard input holds
// more, and a key wait after it does not wait. It is no key: nothing is
// echoed, and no "Invalid choice." answers it.

class CtrlDAtAKeyWait : public dialogue::Table {};

TEST_P(CtrlDAtAKeyWait, EndsTheInput) { dialogue::expectDialogue(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Suite, CtrlDAtAKeyWait,
    testing::Values(
        // The status is that of no key, not Ctrl-D's code.
        dialogue::Case{.name = "staffroll_FinalKey",
                       .run = {.program = "staffroll", .input = "0\n", .keys = "\x04"},
                       .out = texts::staffroll::pass,
                       .status = 0,
                       .tty = ""},
        // The next menu meets the end of input, and the pause after it
        // gives no key at once.
        dialogue::Case{.name = "studentbook_Pause",
                       .run = {.program = "studentbook", .input = "4\n4\n5\n", .keys = "\x04"},
                       .out = texts::studentbook::pass + " Linked List is \nEmpty List\n" +
                              texts::studentbook::pause + texts::studentbook::pass +
                              texts::studentbook::end,
                       .status = 5,
                       .tty = ""},
        dialogue::Case{
            .name = "staffcards_Choice",
            .run = {.program = "staffcards", .input = "7\nAnn\nClerk\n3\n", .keys = "1\x04"},
            .out = texts::staffcards::start + texts::staffcards::choice +
                   texts::staffcards::insertPrompts + texts::staffcards::choice,
            .status = 0,
            .tty = "1"}),
    support::CaseName());

// --- --show and --record out of memory ---------------------------------------
//
// With --show (drawn on the terminal) or --record, memory running out stops
// the view or the recording and nothing else. Once the preloaded allocator
// refuses one allocation it refuses every later one, the program's and the
// view's alike, so the program meets its first refusal at the point where it
// meets it without options after k' of its own allocations, k' <= k: the run
// refused after k allocations must end as a run without options refused
// after some k' <= k ends, standard output byte for byte and status, never
// by a signal. The terminal is told at most once, and a page left behind is
// a whole one. (The first allocation is the C++ runtime's own, before main:
// the reserve it keeps for reporting a failed allocation. Without it no
// failure can be reported, so the spread starts after it.)

enum class Consumer { show, record };

struct ViewCase {
  dialogue::Run run;  // a whole session, without options
  Consumer consumer;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.run.program; }

std::vector<ViewCase> viewCases() {
  std::vector<dialogue::Run> runs;
  for (const Profile& p : profiles()) {
    std::string input;
    for (const Step& step : p.walk) {
      input += step.token;
    }
    runs.push_back({.program = p.program, .input = input, .keys = p.walkKeys});
  }
  runs.push_back({.program = "tracechain", .releasesEverything = false});
  runs.push_back({.program = "nodecount"});
  std::vector<ViewCase> cases;
  for (const dialogue::Run& run : runs) {
    cases.push_back({run, Consumer::show});
    cases.push_back({run, Consumer::record});
  }
  return cases;
}

class ViewOutOfMemory : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewOutOfMemory, StopsTheViewAndTheProgramGoesOnAsWithout) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const ViewCase& c = GetParam();
  // Every way the run without options can end out of memory.
  const long plainTotal = dialogue::countAllocations(c.run);
  ASSERT_GT(plainTotal, 0);
  std::vector<dialogue::Outcome> plain;
  for (long k = 0; k <= plainTotal; ++k) {
    plain.push_back(dialogue::runFailingAfter(c.run, k));
  }

  support::ScratchFolder folder;
  const std::string page = folder.path + "/session.html";
  dialogue::Run viewed = c.run;
  viewed.args = c.consumer == Consumer::show ? std::vector<std::string>{"--show"}
                                             : std::vector<std::string>{"--record", page};
  const std::string told =
      c.run.program + (c.consumer == Consumer::show ? ": --show stops: no memory is left"
                                                    : ": cannot record into " + page);
  const long total = dialogue::countAllocations(viewed);
  ASSERT_GT(total, plainTotal) << "the option allocates nothing: the test would prove nothing";
  const long stride = std::max(1L, total / 24);
  bool toldOnce = false;
  for (long k = 1; k <= total; k += k < 8 ? 1 : stride) {
    SCOPED_TRACE("allocations after the first " + std::to_string(k) + " refused");
    std::remove(page.c_str());
    const dialogue::Outcome outcome = dialogue::runFailingAfter(viewed, k);
    ASSERT_FALSE(outcome.timedOut) << dialogue::describe(viewed, outcome);
    ASSERT_EQ(outcome.signal, 0) << dialogue::describe(viewed, outcome);
    EXPECT_EQ(outcome.err, "");
    bool same = false;
    for (long kept = 0; kept <= std::min(k, plainTotal) && !same; ++kept) {
      same = plain[static_cast<std::size_t>(kept)].out == outcome.out &&
             plain[static_cast<std::size_t>(kept)].status == outcome.status;
    }
    EXPECT_TRUE(same) << "no run without options out of memory ends like this one\n"
                      << dialogue::describe(viewed, outcome);
    EXPECT_LE(dialogue::occurrences(outcome.tty, told), 1U) << outcome.tty;
    toldOnce = toldOnce || dialogue::occurrences(outcome.tty, told) == 1;
    if (c.consumer == Consumer::record) {
      const support::RecordedPage recorded = support::readRecordedPage(page);
      if (recorded.found) {
        EXPECT_TRUE(recorded.complete) << recorded.html;
        EXPECT_EQ(recorded.svgs, recorded.steps);
      }
      for (const std::string& name : folder.files()) {
        EXPECT_EQ(name, "session.html");  // no temporary file left
      }
    }
  }
  EXPECT_TRUE(toldOnce) << "no run said on the terminal that it stopped";
}

INSTANTIATE_TEST_SUITE_P(Suite, ViewOutOfMemory, testing::ValuesIn(viewCases()),
                         [](const testing::TestParamInfo<ViewCase>& param) {
                           return param.param.run.program +
                                  (param.param.consumer == Consumer::show ? "Show" : "Record");
                         });

// --- What a run leaves on the heap -------------------------------------------
//
// A program gives back what it allocates for each thing it does, in its
// list code and in its own (a scratch buffer, a copy): the run through
// every prompt ends with as many blocks allocated as the run that enters
// one record and leaves. Both counts hold the C and C++ runtimes' own
// blocks, the same in every run of a program; the count is the preloaded
// allocator's, so this holds in every build, not only under memcheck.

class HeapAtTheEnd : public testing::TestWithParam<Profile> {};

TEST_P(HeapAtTheEnd, TheWholeWalkLeavesNoMoreBlocksThanOneRecord) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const Profile& p = GetParam();
  if (p.record.empty()) {
    GTEST_SKIP() << p.program << " takes no record apart from its walk, which is all it does";
  }
  const dialogue::Run one{.program = p.program, .input = p.record + p.show, .keys = p.keys};
  std::string input;
  for (const Step& step : p.walk) {
    input += step.token;
  }
  const dialogue::Run walk{.program = p.program, .input = input, .keys = p.walkKeys};
  const long afterOne = dialogue::blocksLeft(one);
  ASSERT_GE(afterOne, 0) << p.program << " ended without counting its blocks";
  EXPECT_EQ(dialogue::blocksLeft(walk), afterOne)
      << "blocks left at the end of the walk through every prompt, against one record";
}

INSTANTIATE_TEST_SUITE_P(Suite, HeapAtTheEnd, testing::ValuesIn(profiles()),
                         [](const testing::TestParamInfo<Profile>& param) {
                           return param.param.program;
                         });

// --- The memory check itself ------------------------------------------------

struct FaultCase {
  const char* name;
  const char* fault;
  const char* failure;  // part of the failure the check must report; null: none
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class MemoryCheck : public testing::TestWithParam<FaultCase> {};

TEST_P(MemoryCheck, ReportsEachKindOfHeapFault) {
  if (!dialogue::underMemcheck()) {
    GTEST_SKIP() << "runs under SUITE_MEMCHECK=1 only";
  }
  const FaultCase& c = GetParam();
  const dialogue::Run run{.program = "heapfaults", .input = std::string(c.fault) + "\n"};
  dialogue::Outcome outcome;
  if (c.failure == nullptr) {
    outcome = dialogue::run(run);
  } else {
    EXPECT_NONFATAL_FAILURE(outcome = dialogue::run(run), c.failure);
  }
  EXPECT_EQ(outcome.out, "done\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "") << "valgrind's log stays out of the program's standard error";
}

INSTANTIATE_TEST_SUITE_P(
    Suite, MemoryCheck,
    testing::Values(FaultCase{"Clean", "clean", nullptr},
                    FaultCase{"WriteBeyondABlock", "overrun", "Invalid write of size 1"},
                    FaultCase{"BranchOnAnUnsetValue", "unset", "uninitialised value"},
                    FaultCase{"BlockNeverReleased", "leak", "left blocks on the heap"}),
    support::CaseName());

}  // namespace
