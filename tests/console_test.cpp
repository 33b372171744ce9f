// The console library: its readers in-process, and its key waits on a real
// pseudo-terminal through the keyprobe fixture.
#include "console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "texts.h"
#include "utf8.h"

namespace {

using support::captureStdout;
using support::feedInput;

// Runs reader operations over `input` and tells what each one gave:
//   int, float       the number read ("%d", "%f"), or "end"
//   wordN, lineN     the text read into N bytes, in brackets, and "cut"
//                    after them when what was typed was cut to fit; or "end"
//   drop             dropPending, shown as "-"
std::string readAll(const std::string& input, const std::string& operations) {
  feedInput(input);
  std::istringstream ops(operations);
  std::string result;
  for (std::string op; ops >> op;) {
    std::string got = "end";
    if (op == "int") {
      int value = 0;
      if (console::readInt(value)) {
        got = std::to_string(value);
      }
    } else if (op == "float") {
      float value = 0;
      if (console::readFloat(value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        got = text;
      }
    } else if (op == "drop") {
      console::dropPending();
      got = "-";
    } else {
      const bool word = op.rfind("word", 0) == 0;
      std::vector<char> buffer(std::stoul(op.substr(4)), '#');
      const console::TextRead read = word ? console::readWord(buffer.data(), buffer.size())
                                          : console::readLine(buffer.data(), buffer.size());
      if (read) {
        got = "[" + std::string(buffer.data()) + "]" + (read.cut ? "cut" : "");
      }
    }
    result += (result.empty() ? "" : " ") + got;
  }
  return result;
}

struct ReadCase {
  const char* name;
  std::string input;
  const char* operations;
  const char* results;
  int notices;  // lines "Please enter a number." written
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Readers : public testing::TestWithParam<ReadCase> {};

TEST_P(Readers, GiveTheTokensAndNotices) {
  const ReadCase& c = GetParam();
  std::string results;
  const std::string out = captureStdout([&] { results = readAll(c.input, c.operations); });
  EXPECT_EQ(results, c.results);
  std::string notices;
  for (int i = 0; i < c.notices; ++i) {
    notices += texts::numberExpected;
  }
  EXPECT_EQ(out, notices);
}

const std::string kLongDigits(10000, '7');
const std::string kLongWord(100000, 'w');

INSTANTIATE_TEST_SUITE_P(
    Console, Readers,
    testing::Values(
        ReadCase{"TokensTypedAheadOnOneLine", "7 abc 2\n", "int word28 int", "7 [abc] 2", 0},
        ReadCase{"AnyWhiteSpaceSeparates", " \t\v\f\r\n 42\r\n", "int int", "42 end", 0},
        ReadCase{"SignsAndExtremes", "+5 -0 -2147483648 2147483647\n", "int int int int",
                 "5 0 -2147483648 2147483647", 0},
        ReadCase{"NotANumberDropsItsLine", "abc 5\n7\n", "int", "7", 1},
        ReadCase{"DigitsWithTrailingJunkAreNotANumber", "12abc\n3\n", "int", "3", 1},
        ReadCase{"OutOfRangeIsRefused", "2147483648\n-2147483649\n9\n", "int", "9", 2},
        ReadCase{"SignAloneIsNotANumber", "-\n+\n4\n", "int", "4", 2},
        ReadCase{"HugeNumberTokenIsRefused", kLongDigits + "\n1\n", "int", "1", 1},
        // The longest number token is 64 characters, zero padding included.
        ReadCase{"ZeroPaddedTokenOfTheLongestLength", std::string(63, '0') + "7\n", "int", "7", 0},
        ReadCase{"ZeroPaddedTokenOneLongerIsRefused", std::string(64, '0') + "7\n1\n", "int", "1",
                 1},
        ReadCase{"SignedFloatTokenOfTheLongestLength", "-" + std::string(60, '0') + "1.5\n",
                 "float", "-1.500000", 0},
        ReadCase{"FloatTokenOneLongerIsRefused", "-" + std::string(61, '0') + "1.5\n2\n", "float",
                 "2.000000", 1},
        ReadCase{"EarlierTokensSurviveABadOne", "8 x\n6\n", "int int", "8 6", 1},
        ReadCase{"EndOfInputAtEveryReader", "", "int float word5 line5", "end end end end", 0},
        ReadCase{"OnlyWhiteSpaceIsTheEnd", "  \n\t\n", "int word5", "end end", 0},
        ReadCase{"BadTokenThenEnd", "abc", "int", "end", 1},
        ReadCase{"EndKeepsBeingReported", "1\n", "int int int", "1 end end", 0},
        ReadCase{"LongWordIsCutAndItsRestDropped", "abcdefgh next\n", "word5 word5",
                 "[abcd]cut [next]", 0},
        ReadCase{"VeryLongWordIsCut", kLongWord + " ok\n", "word4 word4", "[www]cut [ok]", 0},
        ReadCase{"WordOneLongerIsCut", "abcde\n", "word5", "[abcd]cut", 0},
        ReadCase{"WordFillsCapacityExactly", "abcd\n", "word5", "[abcd]", 0},
        ReadCase{"LineKeepsBlanksAndDropsCrlf", "two words\r\nnext\n", "line20 line20",
                 "[two words] [next]", 0},
        ReadCase{"LineKeepsAnInnerCarriageReturn", "a\rb\r\n", "line20", "[a\rb]", 0},
        ReadCase{"EmptyLineIsEmptyText", "\n\n", "line5 line5 line5", "[] [] end", 0},
        ReadCase{"LongLineIsCutAndItsRestDropped", "abcdefgh\nnext\n", "line5 line5",
                 "[abcd]cut [next]", 0},
        ReadCase{"LineFillsCapacityExactly", "abcd\r\nabcd\n", "line5 line5", "[abcd] [abcd]", 0},
        ReadCase{"LineOneLongerIsCut", "abcde\n", "line5", "[abcd]cut", 0},
        ReadCase{"LastLineWithoutNewline", "tail", "line10 line10", "[tail] end", 0},
        ReadCase{"NulBytesAreIgnored",
                 std::string("1\0"
                             "2\na\0b\n",
                             7),
                 "int word5", "12 [ab]", 0},
        ReadCase{"DropTakesTheRestOfTheLine", "7 rest of line\nnext line\n", "int drop line20",
                 "7 - [next line]", 0},
        ReadCase{"DropTakesOnlyTheNewlineAfterANumber", "7\nnext\n", "int drop line20",
                 "7 - [next]", 0},
        ReadCase{"DropAtTheEnd", "7", "int drop line5", "7 - end", 0},
        ReadCase{"FloatsInSinglePrecision", "99.99 250 1e3 .5 5. -2.5e-1\n",
                 "float float float float float float",
                 "99.989998 250.000000 1000.000000 0.500000 5.000000 -0.250000", 0},
        ReadCase{"FaultyFloatsAreRefused", "1e\ne5\n.\n1.2.3\nnan\ninf\n1e40\n0x10\n3\n", "float",
                 "3.000000", 8}),
    support::CaseName());

// A number asked with a prompt: the prompt first, and after each faulty token
// the notice and what the prompt wrote on the line where the number is typed.
enum class Asking { askInt, askFloat, readIntAfterPrompt };

struct AskCase {
  const char* name;
  Asking how;
  const char* prompt;
  std::string input;
  std::string out;
  const char* result;  // the number read, or "end"
};

void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class Ask : public testing::TestWithParam<AskCase> {};

TEST_P(Ask, WritesThePromptAndAsksAgainWithItsLastLine) {
  const AskCase& c = GetParam();
  feedInput(c.input);
  std::string result = "end";
  const std::string out = captureStdout([&] {
    int number = 0;
    float fraction = 0;
    switch (c.how) {
      case Asking::askInt:
        if (console::askInt(c.prompt, number)) {
          result = std::to_string(number);
        }
        break;
      case Asking::askFloat:
        if (console::askFloat(c.prompt, fraction)) {
          char text[64];
          std::snprintf(text, sizeof text, "%f", static_cast<double>(fraction));
          result = text;
        }
        break;
      case Asking::readIntAfterPrompt:
        if (console::readInt(number, c.prompt)) {
          result = std::to_string(number);
        }
        break;
    }
  });
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Console, Ask,
    testing::Values(
        AskCase{"AGoodNumberWritesThePromptOnly", Asking::askInt, "\n\nOption= ", "3\n",
                "\n\nOption= ", "3"},
        AskCase{
            "EachFaultyLineAsksAgainFromTheLastNewline", Asking::askInt,
            "\n\nOption= ", "x\ny z\n7\n",
            "\n\nOption= Please enter a number.\nOption= Please enter a number.\nOption= ", "7"},
        AskCase{"APromptOfOneLineIsWrittenWholeAgain", Asking::askFloat,
                "Employee Salary: ", "1e\n2.5\n",
                "Employee Salary: Please enter a number.\nEmployee Salary: ", "2.500000"},
        AskCase{"APromptEndingInANewlineWritesNothingAgain", Asking::askInt, "Values:\n", "x\n4\n",
                "Values:\nPlease enter a number.\n", "4"},
        AskCase{"ANumberAskedWithTheValuesBeforeItWritesThePromptOnlyAgain",
                Asking::readIntAfterPrompt, "\n\nRead the three ?", "x\n5\n",
                "Please enter a number.\nRead the three ?", "5"},
        AskCase{"EndOfInputAfterAFaultyLine", Asking::askInt, "Age: ", "x\n",
                "Age: Please enter a number.\nAge: ", "end"}),
    support::CaseName());

#ifndef _WIN32
// A pseudo-terminal in its usual canonical mode whose slave end is standard
// input for the readers; what is typed goes in at the master end.
class TerminalInput : public testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    console::useInput(slave_);
  }

  void TearDown() override {
    feedInput("");
    close(slave_);
    close(master_);
  }

  void type(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// On a terminal, dropPending drops what the reader has already taken in as
// well as what is still typed ahead.
TEST_F(TerminalInput, DropPendingForgetsTheRestOfTheLineAlreadyRead) {
  type("7 rest\n");
  int value = 0;
  EXPECT_TRUE(console::readInt(value));
  EXPECT_EQ(value, 7);
  console::dropPending();
  type("next\n");
  char line[16] = "";
  EXPECT_TRUE(console::readLine(line, sizeof line));
  EXPECT_STREQ(line, "next");
}

// One Ctrl-D ends the input for good: the reads after it neither wait for a
// second one nor take what is typed later.
TEST_F(TerminalInput, OneCtrlDEndsTheInputForGood) {
  type("\x04");
  int value = 0;
  EXPECT_FALSE(console::readInt(value));
  type("5\n");
  EXPECT_FALSE(console::readInt(value)) << "the end of input was forgotten";
}
#endif  // _WIN32: no pseudo-terminals there

#ifndef _WIN32
// Standard output that is not a terminal is written in blocks of 64 KiB, so
// a scripted run makes few, large writes: 60 KiB written by a program that
// has started (here, a child process writing into a pipe) stay in its
// buffer until it ends.
TEST(Start, StandardOutputThatIsNoTerminalIsWrittenInLargeBlocks) {
  constexpr std::size_t kWritten = std::size_t{60} * 1024;
  int out[2];
  int written[2];
  int end[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(end), 0);
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    for (const int fd : {out[0], out[1], written[0], end[1]}) {
      close(fd);
    }
    console::start();
    const std::string text(kWritten, 'x');
    std::fwrite(text.data(), 1, text.size(), stdout);
    char byte = 0;
    (void)!write(written[1], &byte, 1);
    (void)!read(end[0], &byte, 1);
    std::fflush(stdout);
    _exit(0);
  }
  for (const int fd : {out[1], written[1], end[0]}) {
    close(fd);
  }
  char byte = 0;
  ASSERT_EQ(read(written[0], &byte, 1), 1);
  pollfd ready{out[0], POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 0), 0) << "standard output was written before its block was full";
  close(end[1]);
  std::string got;
  char chunk[4096];
  for (ssize_t count = read(out[0], chunk, sizeof chunk); count > 0;
       count = read(out[0], chunk, sizeof chunk)) {
    got.append(chunk, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(got.size(), kWritten);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  close(out[0]);
  close(written[0]);
}
#endif  // _WIN32

#ifndef _WIN32
// Sets the environment variable `name` to `value`, or unsets it for null.
void setOrUnset(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

// On a POSIX system colour is used where TERM names a terminal that has
// it, or COLORTERM says the terminal has it; never without TERM, on a dumb
// or a monochrome terminal, or with NO_COLOR set.
TEST(Colour, IsWantedWhereTermSaysTheTerminalHasIt) {
  const struct {
    const char* term;
    const char* colourTerm;
    const char* noColour;
    bool wanted;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {"", nullptr, nullptr, false},
      {"dumb", nullptr, nullptr, false},
      {"vt52", nullptr, nullptr, false},
      {"vt100", nullptr, nullptr, false},
      {"vt220", nullptr, nullptr, false},
      {"xterm-mono", nullptr, nullptr, false},
      {"linux-m", nullptr, nullptr, false},
      {"xtermish", nullptr, nullptr, false},
      {"xterm", nullptr, nullptr, true},
      {"xterm-256color", nullptr, nullptr, true},
      {"xterm-kitty", nullptr, nullptr, true},
      {"screen.xterm-256color", nullptr, nullptr, true},
      {"tmux-256color", nullptr, nullptr, true},
      {"rxvt-unicode", nullptr, nullptr, true},
      {"linux", nullptr, nullptr, true},
      {"alacritty", nullptr, nullptr, true},
      {"foot", nullptr, nullptr, true},
      {"st", nullptr, nullptr, true},
      {"eterm-color", nullptr, nullptr, true},
      {"vt100", "truecolor", nullptr, true},
      {"vt100", "", nullptr, false},
      {nullptr, "truecolor", nullptr, false},
      {"", "truecolor", nullptr, false},
      {"dumb", "truecolor", nullptr, false},
      {"xterm-mono", "truecolor", nullptr, false},
      {"xterm", nullptr, "1", false},
      {"xterm", nullptr, "", true},
  };
  const char* const names[] = {"TERM", "COLORTERM", "NO_COLOR"};
  std::vector<std::string> before;
  std::vector<bool> wasSet;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    wasSet.push_back(value != nullptr);
    before.emplace_back(value != nullptr ? value : "");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + (c.term == nullptr ? "(unset)" : c.term) +
                 " COLORTERM=" + (c.colourTerm == nullptr ? "(unset)" : c.colourTerm) +
                 " NO_COLOR=" + (c.noColour == nullptr ? "(unset)" : c.noColour));
    setOrUnset("TERM", c.term);
    setOrUnset("COLORTERM", c.colourTerm);
    setOrUnset("NO_COLOR", c.noColour);
    EXPECT_EQ(console::colourWanted(), c.wanted);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    setOrUnset(names[i], wasSet[i] ? before[i].c_str() : nullptr);
  }
}
#endif  // _WIN32

TEST(CopyText, CutsToCapacityAndAlwaysTerminates) {
  char buffer[5];
  console::copyText(buffer, sizeof buffer, "abcdefgh");
  EXPECT_STREQ(buffer, "abcd");
  console::copyText(buffer, sizeof buffer, "ab");
  EXPECT_STREQ(buffer, "ab");
  console::copyText(buffer, 1, "ab");
  EXPECT_STREQ(buffer, "");
}

struct Utf8Case {
  std::string_view bytes;
  std::size_t length;  // 0: no character starts there
  char32_t codePoint;
  bool cut;
};

TEST(Utf8, DecodesShortestFormsOnly) {
  const Utf8Case cases[] = {
      {"a", 1, U'a', false},
      {"\xC3\xA9", 2, U'\u00E9', false},
      {"\xE2\x82\xAC", 3, U'\u20AC', false},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600', false},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF', false},
      {"\xEF\xBF\xBF", 3, U'\uFFFF', false},  // a noncharacter is still a character
      {"\x80", 0, 0, false},                  // a continuation byte alone
      {"\xC1\xBF", 0, 0, false},              // overlong two-byte form
      {"\xE0\x9F\xBF", 0, 0, false},          // overlong three-byte form
      {"\xED\xA0\x80", 0, 0, false},          // a surrogate
      {"\xF0\x8F\xBF\xBF", 0, 0, false},      // overlong four-byte form
      {"\xF4\x90\x80\x80", 0, 0, false},      // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, false},      // no lead byte
      {"\xE2\x28\xAC", 0, 0, false},          // a continuation missing
      {"\xE2\x82", 0, 0, true},               // cut short, valid so far
      {"\xF0\x9F", 0, 0, true},
  };
  for (const Utf8Case& c : cases) {
    const console::utf8::Character got = console::utf8::decode(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(got.cut, c.cut) << testing::PrintToString(std::string(c.bytes));
    if (c.length > 0) {
      EXPECT_EQ(got.codePoint, c.codePoint) << testing::PrintToString(std::string(c.bytes));
    }
  }
}

// --- Key waits on a pseudo-terminal -------------------------------------
// Not in the Windows build of the tests: there they run from the Linux build
// against the Windows keyprobe under Wine (test preset windows-dialogue).
#ifndef _WIN32

using dialogue::sameSettings;

// The settings from before the program ran: sampled once it runs, they may
// already be the wait's.
using dialogue::freshTerminalSettings;

TEST(KeyWait, TakesOneKeyWithoutEnterFromACanonicalEchoingTerminal) {
  dialogue::Run run{.program = "keyprobe", .input = "getch\n", .keys = "a"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, "waiting\nkey 97\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.tty, "") << "getch must not echo";
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

TEST(KeyWait, GetcheEchoesOnTheTerminalNotOnStandardOutput) {
  dialogue::Run run{.program = "keyprobe", .input = "getche\ngetch\n", .keys = "bc"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, "waiting\nkey 98\nwaiting\nkey 99\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.tty, "b");
}

TEST(KeyWait, WaitsInNonCanonicalModeAndRestoresTheSettingsAfterwards) {
  const termios before = freshTerminalSettings();
  dialogue::Session session({.program = "keyprobe", .input = "getch\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  const termios during = session.settings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0U);
  EXPECT_NE(during.c_lflag & ISIG, 0U) << "signals stay enabled during the wait";
  EXPECT_TRUE(session.waitForOutput("waiting\n")) << "output is flushed before the wait";
  ASSERT_TRUE(session.pressKey('z'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, "waiting\nkey 122\n");
  EXPECT_TRUE(sameSettings(session.settings(), before));
}

struct SignalCase {
  const char* name;
  std::string typed;  // typed on the terminal, or empty to send the signal
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class KeyWaitSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(KeyWaitSignals, RestoreTheSettingsAndEndByTheSameSignal) {
  const SignalCase& c = GetParam();
  const termios before = freshTerminalSettings();
  dialogue::Session session({.program = "keyprobe", .input = "getch\ngetch\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  if (c.typed.empty()) {
    session.kill(c.signal);
  } else {
    session.type(c.typed);
  }
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.signal, c.signal) << dialogue::describe({.program = "keyprobe"}, outcome);
  EXPECT_EQ(outcome.out, "waiting\n");
  EXPECT_TRUE(sameSettings(session.settings(), before));
}

// Every signal whose default action ends the process but SIGXFSZ, which
// the programs ignore: a write past the limit on file size then fails, and
// is said as output that cannot be written (console_faults_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    Console, KeyWaitSignals,
    testing::Values(SignalCase{"CtrlC", "\x03", SIGINT},
                    SignalCase{"CtrlBackslash", "\x1c", SIGQUIT}, SignalCase{"Term", "", SIGTERM},
                    SignalCase{"Hangup", "", SIGHUP}, SignalCase{"User1", "", SIGUSR1},
                    SignalCase{"User2", "", SIGUSR2}, SignalCase{"Alarm", "", SIGALRM},
                    SignalCase{"Pipe", "", SIGPIPE}, SignalCase{"CpuLimit", "", SIGXCPU},
                    SignalCase{"VirtualAlarm", "", SIGVTALRM}, SignalCase{"Profiling", "", SIGPROF},
                    SignalCase{"Poll", "", SIGPOLL}, SignalCase{"Power", "", SIGPWR},
                    SignalCase{"FirstRealTime", "", SIGRTMIN + 1},
                    // valgrind keeps the last one for itself
                    SignalCase{"LateRealTime", "", SIGRTMAX - 1}),
    support::CaseName());

// Once a wait has installed its handlers, a signal outside a wait still
// acts at once with its default action: it ends the program, or stops it
// until it is continued.
TEST(KeyWaitSignalsOutsideAWait, EndTheProgramAtOnce) {
  dialogue::Session session({.program = "keyprobe", .input = "getch\n", .closeInput = false});
  ASSERT_TRUE(session.pressKey('a'));
  ASSERT_TRUE(session.waitForOutput("key 97\n"));
  session.kill(SIGUSR1);
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.signal, SIGUSR1) << dialogue::describe({.program = "keyprobe"}, outcome);
}

TEST(KeyWaitSignalsOutsideAWait, CtrlZStopsTheProgramAndItGoesOnAfterContinue) {
  if (dialogue::underMemcheck()) {
    GTEST_SKIP() << "a program under valgrind does not stop on a stop signal";
  }
  dialogue::Session session({.program = "keyprobe", .input = "getch\n", .closeInput = false});
  ASSERT_TRUE(session.pressKey('a'));
  ASSERT_TRUE(session.waitForOutput("key 97\n"));
  session.type("\x1a");
  ASSERT_TRUE(session.waitForStop());
  session.resume();
  session.send("getche\n");
  ASSERT_TRUE(session.pressKey('b'));
  session.closeInput();
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, "waiting\nkey 97\nwaiting\nkey 98\n");
  EXPECT_EQ(outcome.status, 0);
}

TEST(KeyWait, CtrlZRestoresWhileStoppedAndWaitsAgainAfterContinue) {
  const termios before = freshTerminalSettings();
  dialogue::Session session({.program = "keyprobe", .input = "getche\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1a");
  ASSERT_TRUE(session.waitForStop());
  EXPECT_TRUE(sameSettings(session.settings(), before));
  session.resume();
  ASSERT_TRUE(session.pressKey('q'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, "waiting\nkey 113\n");
  EXPECT_EQ(outcome.tty, "q");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(sameSettings(session.settings(), before));
}

// Ctrl-D ends the input at a key wait as on an empty line: no key, nothing
// echoed, and standard input reads as ended, though a word is left on it.
TEST(KeyWait, CtrlDEndsTheInputAndGivesNoKey) {
  dialogue::Run run{.program = "keyprobe", .input = "getche\ngetch\n", .keys = "\x04"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, "waiting\nkey -1\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.tty, "");
  EXPECT_EQ(outcome.status, 0);
}

TEST(KeyWait, WithoutAControllingTerminalGivesNoKeyAtOnce) {
  dialogue::Run run{.program = "keyprobe", .input = "getch\ngetche\n", .terminal = false};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.out, "waiting\nkey -1\nwaiting\nkey -1\n") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0);
}

TEST(KeyWait, NeitherTakesNorIsFedByStandardInput) {
  // "x" stays on standard input for the second read; the keys come from
  // the terminal alone.
  dialogue::Run run{.program = "keyprobe", .input = "getch x\n", .keys = "yz"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, "waiting\nkey 121\nwaiting\nkey 122\n")
      << dialogue::describe(run, outcome);
}

#endif  // _WIN32

}  // namespace
