// The console library under adversarial use, run as real processes: keys
// that send several bytes, lines typed ahead on a terminal that is standard
// input, waits from the background, descriptors past 1024, a terminal that
// cannot be opened, and standard streams that fail, are closed, or do not
// block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "console.h"
#include "dialogue.h"
#include "inprocess.h"
#include "texts.h"

namespace {

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

std::string keyLines(int first, int second) {
  return "waiting\nkey " + std::to_string(first) + "\nwaiting\nkey " + std::to_string(second) +
         "\n";
}

// --- One key press, one key ---------------------------------------------------

struct KeyCase {
  const char* name;
  std::string typed;  // what the terminal sends for the key, in one write
  int code;
  std::string echoed;  // what getche shows of it
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WholeKey : public testing::TestWithParam<KeyCase> {};

// The key is taken whole: the next wait gets the key typed after it, and
// nothing of it is left on the terminal.
TEST_P(WholeKey, IsTakenWholeAndLeavesNothingBehind) {
  const KeyCase& c = GetParam();
  dialogue::Session session({.program = "keyprobe", .input = "getche\ngetch\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type(c.typed);
  ASSERT_TRUE(session.pressKey('z'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, keyLines(c.code, 'z'))
      << dialogue::describe({.program = "keyprobe"}, outcome);
  EXPECT_EQ(outcome.tty, c.echoed) << dialogue::escape(outcome.tty);
  EXPECT_EQ(session.unreadOnTerminal(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, WholeKey,
    testing::Values(KeyCase{"Letter", "a", 'a', "a"}, KeyCase{"Blank", " ", ' ', " "},
                    // The terminal turns Enter into a newline (icrnl).
                    KeyCase{"EnterIsNotEchoed", "\r", '\n', ""},
                    KeyCase{"ControlKeyIsNotEchoed", "\x01", 1, ""},
                    KeyCase{"DeleteIsNotEchoed", "\x7f", 0x7f, ""},
                    KeyCase{"EscapeAlone", "\x1b", 0x1b, ""}, KeyCase{"Up", "\x1b[A", 0x1b, ""},
                    KeyCase{"UpInApplicationMode", "\x1bOA", 0x1b, ""},
                    KeyCase{"F1", "\x1bOP", 0x1b, ""}, KeyCase{"F5", "\x1b[15~", 0x1b, ""},
                    KeyCase{"CtrlUp", "\x1b[1;5A", 0x1b, ""},
                    KeyCase{"F1OnTheLinuxConsole", "\x1b[[A", 0x1b, ""},
                    KeyCase{"TwoByteCharacter", "\xc3\xa9", 0xc3, "\xc3\xa9"},
                    KeyCase{"ThreeByteCharacter", "\xe2\x82\xac", 0xe2, "\xe2\x82\xac"},
                    KeyCase{"FourByteCharacter", "\xf0\x9f\x98\x80", 0xf0, "\xf0\x9f\x98\x80"},
                    // A Latin-1 terminal's é: no continuation follows, and the
                    // next key is not taken for one.
                    KeyCase{"LoneHighByte", "\xe9", 0xe9, ""}),
    support::CaseName());

// Escape and then a key pressed at once are two keys, not one sequence.
TEST(WholeKey, EscapeThenALetterAreTwoKeys) {
  dialogue::Session session({.program = "keyprobe", .input = "getche\ngetche\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1bq");
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, keyLines(0x1b, 'q'))
      << dialogue::describe({.program = "keyprobe"}, outcome);
  EXPECT_EQ(outcome.tty, "q");
}

// The programs as a user meets them: an arrow or function key is one key.
TEST(WholeKeyInPrograms, UpAtStaffrollsFinalWaitIsItsStatusAndReachesNoShell) {
  dialogue::Session session({.program = "staffroll", .input = "0\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1b[A");
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.status, 0x1b) << dialogue::describe({.program = "staffroll"}, outcome);
  EXPECT_EQ(outcome.out, texts::staffroll::pass);
  EXPECT_EQ(session.unreadOnTerminal(), 0) << "the rest of the key was left for the shell";
}

TEST(WholeKeyInPrograms, F1AtStaffcardsMenuIsOneInvalidChoiceAndEchoesNothing) {
  dialogue::Session session({.program = "staffcards"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1bOP");
  ASSERT_TRUE(session.pressKey('5'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, texts::staffcards::start + texts::staffcards::choice +
                             "\n Invalid choice." + texts::staffcards::choice)
      << dialogue::describe({.program = "staffcards"}, outcome);
  EXPECT_EQ(outcome.tty, "5");
  EXPECT_EQ(outcome.status, 0);
}

// --- Standard input on the terminal itself ------------------------------------

const std::string kStudentInvalid = "\n\nInvalid Option !!! Try Again !! \n\n";
const std::string kStudentEmptyList = " Linked List is \nEmpty List\n";

// Lines typed ahead stay standard input's; the wait takes a key pressed
// after them.
TEST(InputOnTheTerminal, LinesTypedAheadAreNotTakenByTheKeyWait) {
  const dialogue::Run run{
      .program = "studentbook", .input = "4\n5\n", .keys = "xy", .inputOnTerminal = true};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, texts::studentbook::pass + kStudentEmptyList + texts::studentbook::pause +
                             texts::studentbook::pass + texts::studentbook::end)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.keysSent, 2U);
}

// An arrow key at the pause is taken whole: nothing of it reaches the
// program's next read.
TEST(InputOnTheTerminal, UpAtThePauseLeavesNothingForTheNextRead) {
  dialogue::Session session({.program = "studentbook", .input = "9\n", .inputOnTerminal = true});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1b[A");
  ASSERT_TRUE(session.waitForOutput(texts::studentbook::pause + texts::studentbook::pass));
  session.send("5\n");
  ASSERT_TRUE(session.pressKey('x'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, texts::studentbook::pass + kStudentInvalid + texts::studentbook::pause +
                             texts::studentbook::pass + texts::studentbook::end)
      << dialogue::describe({.program = "studentbook"}, outcome);
  EXPECT_EQ(outcome.status, 5);
}

std::string staffcard(const std::string& number, const std::string& name,
                      const std::string& designation) {
  return "\n Employee Details...\n\n Emp No       : " + number + "\n Name           : " + name +
         "\n Designation    : " + designation + "\n-------------------------------------\n";
}

// staffcards drops whatever was typed ahead when it asks for the name: the
// name is the line typed after the prompt.
TEST(InputOnTheTerminal, StaffcardsAsksForTheNameAfterDroppingWhatWasTypedAhead) {
  dialogue::Session session({.program = "staffcards", .inputOnTerminal = true});
  ASSERT_TRUE(session.pressKey('1'));
  ASSERT_TRUE(session.waitForOutput(texts::staffcards::numberPrompt));
  session.send("7 rest\nTyped Ahead\n");
  ASSERT_TRUE(session.waitForOutput(texts::staffcards::namePrompt));
  session.send("Ann Lee\n");
  ASSERT_TRUE(session.waitForOutput(texts::staffcards::designationPrompt));
  session.send("Clerk\n");
  ASSERT_TRUE(session.pressKey('3'));
  ASSERT_TRUE(session.pressKey('5'));
  const dialogue::Outcome outcome = session.finish();
  const std::string expected = texts::staffcards::start + texts::staffcards::choice +
                               texts::staffcards::insertPrompts + texts::staffcards::choice +
                               staffcard("7", "Ann Lee", "Clerk") + texts::staffcards::choice;
  EXPECT_EQ(outcome.out, expected) << dialogue::describe({.program = "staffcards"}, outcome);
  EXPECT_EQ(outcome.status, 0);
}

// staffroll's whole dialogue with the terminal as standard input: one
// employee in, its identifiers shown, the exit, and the final key.
TEST(InputOnTheTerminal, StaffrollsDialogueEndsWithTheKeyPressedAfterIt) {
  const dialogue::Run run{.program = "staffroll",
                          .input = "2\n7 Ann B Lee 30 1000\n1\n0\n",
                          .keys = "k",
                          .inputOnTerminal = true};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, texts::staffroll::pass + texts::staffroll::fieldPrompts +
                             texts::staffroll::modeMenu + "\n7 " + texts::staffroll::pass)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 'k');
}

// --- Background jobs ----------------------------------------------------------

termios freshTerminalSettings() {
  termios settings{};
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
      tcgetattr(slave, &settings);
      close(slave);
    }
    close(master);
  }
  return settings;
}

// A wait from the background leaves the foreground's terminal alone and
// stops the job; once in the foreground again, it waits as usual.
TEST(BackgroundWait, StopsTheJobAndWaitsOnceInTheForeground) {
  if (dialogue::underMemcheck()) {
    GTEST_SKIP() << "a program under valgrind does not stop on a stop signal";
  }
  const termios before = freshTerminalSettings();
  dialogue::Session session(
      {.program = "keyprobe", .input = "background\ngetch\n", .closeInput = false});
  ASSERT_TRUE(session.waitForOutput("background\nwaiting\n"));
  ASSERT_TRUE(session.waitForStop()) << "the background wait did not stop the job";
  EXPECT_TRUE(sameSettings(session.settings(), before)) << "the foreground's terminal changed";
  session.send("foreground\n");
  ASSERT_TRUE(session.pressKey('f'));
  session.closeInput();
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, "background\nwaiting\nkey 102\n")
      << dialogue::describe({.program = "keyprobe"}, outcome);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(sameSettings(session.settings(), before));
}

// --- Descriptors, and a terminal that cannot be opened ------------------------

TEST(KeyWaitDescriptors, TheTerminalAboveDescriptor1024WaitsAsUsual) {
  const dialogue::Run run{.program = "keyprobe", .input = "crowd\ngetche\ngetch\n", .keys = "pq"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out, keyLines('p', 'q')) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.tty, "p");
  EXPECT_EQ(outcome.status, 0);
}

TEST(KeyWaitDescriptors, ATerminalThatCannotBeOpenedIsSaidOnceAndTheWaitGivesNoKey) {
  const dialogue::Run run{.program = "keyprobe",
                          .input = "exhaust\ngetch\ngetche\n",
                          .timeout = dialogue::milliseconds{5000}};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.out,
            "waiting\n\nTerminal error: Too many open files\nkey -1\nwaiting\nkey -1\n")
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

// With standard output closed, the terminal never takes its number: the
// program's output does not land on the terminal.
TEST(KeyWaitDescriptors, TheTerminalNeverTakesAClosedStandardOutputsNumber) {
  const dialogue::Run run{.program = "keyprobe", .input = "closeout\ngetch\n", .keys = "c"};
  const dialogue::Outcome outcome = dialogue::run(run);
  EXPECT_EQ(outcome.tty, "") << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "Output error: Bad file descriptor\n");
  EXPECT_EQ(outcome.status, console::failureStatus);
}

}  // namespace
