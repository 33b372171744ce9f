// The console library under adversarial use, run as real processes: keys
// that send several bytes and keys typed together, lines typed ahead on a
// terminal that is standard input, waits from the background, descriptors
// past 1024, a terminal that cannot be opened, and standard streams that
// fail, are closed, or do not block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console.h"
#include "dialogue.h"
#include "inprocess.h"
#include "texts.h"

namespace {

using dialogue::sameSettings;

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

// Two keys typed together, in one write: the first wait takes the first
// whole, the second wait the second, whatever byte the first ends on.
struct TogetherCase {
  const char* name;
  std::string typed;
  int first;
  int second;
  std::string echoed;
};

void PrintTo(const TogetherCase& c, std::ostream* os) { *os << c.name; }

class KeysTypedTogether : public testing::TestWithParam<TogetherCase> {};

TEST_P(KeysTypedTogether, AreTwoWholeKeys) {
  const TogetherCase& c = GetParam();
  dialogue::Session session({.program = "keyprobe", .input = "getche\ngetche\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type(c.typed);
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.out, keyLines(c.first, c.second))
      << dialogue::describe({.program = "keyprobe"}, outcome);
  EXPECT_EQ(outcome.tty, c.echoed) << dialogue::escape(outcome.tty);
  EXPECT_EQ(session.unreadOnTerminal(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, KeysTypedTogether,
    testing::Values(TogetherCase{"TwoLetters", "ab", 'a', 'b', "ab"},
                    // Escape and a key pressed at once are two keys, not one
                    // sequence.
                    TogetherCase{"EscapeThenALetter", "\x1bq", 0x1b, 'q', "q"},
                    TogetherCase{"UpThenALetter", "\x1b[Aq", 0x1b, 'q', "q"},
                    TogetherCase{"CharacterThenDown", "\xc3\xa9\x1b[B", 0xc3, 0x1b, "\xc3\xa9"},
                    // A character cut short by a byte that cannot go on it:
                    // that byte is the next key.
                    TogetherCase{"CutCharacterThenALetter", "\xe2\x82q", 0xe2, 'q', "q"}),
    support::CaseName());

// A paste of 10,000 keys of every kind in one write, far more than the
// terminal holds in its queue or in a line: each wait takes the next one,
// whole and in order, to the last.
TEST(ManyKeysTypedTogether, AreTakenOneAWaitWholeAndInOrder) {
  const KeyCase kinds[] = {{"Letter", "a", 'a', "a"},
                           {"Up", "\x1b[A", 0x1b, ""},
                           {"TwoByteCharacter", "\xc3\xa9", 0xc3, "\xc3\xa9"},
                           {"F5", "\x1b[15~", 0x1b, ""},
                           {"Digit", "7", '7', "7"}};
  constexpr int kKeys = 10000;
  std::string waits;
  std::string typed;
  std::string out;
  std::string echoed;
  for (int i = 0; i < kKeys; ++i) {
    const KeyCase& key = kinds[i % std::size(kinds)];
    waits += "getche\n";
    typed += key.typed;
    out += "waiting\nkey " + std::to_string(key.code) + "\n";
    echoed += key.echoed;
  }
  const dialogue::Run run{.program = "keyprobe", .input = waits};
  dialogue::Session session(run);
  ASSERT_TRUE(session.waitForKeyWait());
  session.type(typed);
  // A wait after the whole paste has lost keys; Ctrl-D then ends the rest.
  EXPECT_FALSE(session.waitForKeyWait() && session.pressKey('\x04'))
      << "the probe waited for a key after the whole paste";
  const dialogue::Outcome outcome = session.finish();
  // Compared whole, but told in short: a difference of megabytes is no help.
  EXPECT_TRUE(outcome.out == out) << dialogue::occurrences(outcome.out, "key ") << " of " << kKeys
                                  << " keys taken\n"
                                  << dialogue::describe(run, outcome);
  EXPECT_TRUE(outcome.tty == echoed) << "the echo differs";
  EXPECT_EQ(session.unreadOnTerminal(), 0);
}

// With standard output on the terminal too, as a person runs a program,
// what was written before a wait shows before the key's echo, also when the
// key is one kept from the wait before and no wait reaches the terminal.
TEST(KeysTypedTogetherOnTheScreen, EachEchoFollowsWhatWasWrittenBeforeItsWait) {
  dialogue::Session session({.program = "keyprobe", .input = "ttyout\ngetche\ngetche\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("ab");
  const dialogue::Outcome outcome = session.finish();
  std::string screen;
  for (const char c : outcome.tty) {
    if (c != '\r') {  // the terminal's own, at each line end
      screen += c;
    }
  }
  EXPECT_EQ(screen, "waiting\nakey 97\nwaiting\nbkey 98\n") << dialogue::escape(outcome.tty);
  EXPECT_EQ(outcome.out, "");
}

// The keys keyprobe said it got, a run of the same key written once with
// its count: "97, 98 x3".
std::string keysGot(const std::string& out) {
  std::vector<std::pair<int, std::size_t>> runs;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("key ", 0) == 0) {
      const int code = std::stoi(line.substr(4));
      if (runs.empty() || runs.back().first != code) {
        runs.emplace_back(code, 0);
      }
      ++runs.back().second;
    }
  }
  std::string said;
  for (const auto& [code, count] : runs) {
    said += (said.empty() ? "" : ", ") + std::to_string(code);
    said += count > 1 ? " x" + std::to_string(count) : "";
  }
  return said;
}

// Typed on and on during one wait, past the 4 KiB a terminal holds in a
// line, keys are all given, in order, to the waits that follow, those of
// one byte and of two alike: a key wait never takes part of a key, nor
// leaves a key of the paste to the terminal.
TEST(KeysTypedTogetherAtLength, AsManyAsTheRoomHoldsComeBackInOrder) {
  const struct {
    const char* name;
    std::string second;  // typed after the first key, before the b's
    std::size_t fit;     // the b's that fit after it
    const char* got;     // the keys the waits get
  } cases[] = {{"one-byte keys", "b", 4095, "97, 98 x4096"},
               {"after a two-byte key", "\xc3\xa9", 4094, "97, 195, 98 x4094"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string words;
    for (std::size_t i = 0; i < c.fit + 2; ++i) {
      words += "getch\n";
    }
    dialogue::Session session({.program = "keyprobe", .input = words});
    ASSERT_TRUE(session.waitForKeyWait());
    // One b more than fit: whatever becomes of it, the ones before come back.
    session.type("a" + c.second + std::string(c.fit + 1, 'b'));
    const dialogue::Outcome outcome = session.finish();
    EXPECT_EQ(keysGot(outcome.out), c.got);
    EXPECT_EQ(outcome.status, 0);
  }
}

// The programs as a user meets them: an arrow or function key is one key.
TEST(WholeKeyInPrograms, staffroll_UpAtTheFinalWaitIsItsStatusAndReachesNoShell) {
  dialogue::Session session({.program = "staffroll", .input = "0\n"});
  ASSERT_TRUE(session.waitForKeyWait());
  session.type("\x1b[A");
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.status, 0x1b) << dialogue::describe({.program = "staffroll"}, outcome);
  EXPECT_EQ(outcome.out, texts::staffroll::pass);
  EXPECT_EQ(session.unreadOnTerminal(), 0) << "the rest of the key was left for the shell";
}

TEST(WholeKeyInPrograms, staffcards_F1AtTheMenuIsOneInvalidChoiceAndEchoesNothing) {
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
TEST(InputOnTheTerminal, studentbook_LinesTypedAheadAreNotTakenByTheKeyWait) {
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
TEST(InputOnTheTerminal, studentbook_UpAtThePauseLeavesNothingForTheNextRead) {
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
TEST(InputOnTheTerminal, staffcards_AsksForTheNameAfterDroppingWhatWasTypedAhead) {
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
TEST(InputOnTheTerminal, staffroll_DialogueEndsWithTheKeyPressedAfterIt) {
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

using dialogue::freshTerminalSettings;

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
  const dialogue::Run run{.program = "keyprobe", .input = "exhaust\ngetch\ngetche\nrelease\n"};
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

// --- Standard streams that fail, are closed, or do not block ------------------

// How a stream faults test sets up the program's standard input and output.
enum class In { text, directory, closed, nonBlockingFedLate };
enum class Out { captured, full, closed, closedPipe, sizeLimited };

// The limit on a file's size (ulimit -f) for Out::sizeLimited: standard
// output is then a file that cannot grow past it, with SIGXFSZ at its
// default, which would end the program.
constexpr long kSizeLimit = 64L * 1024;

struct Ended {
  std::string out;
  std::string err;
  int status = -1;
  int signal = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string temporaryFile(const std::string& content) {
  char name[] = "/tmp/console_faults.XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) {
    (void)!write(fd, content.data(), content.size());
    close(fd);
  }
  return name;
}

// Starts `program` in a session of its own (so without a terminal) with
// standard input and output as asked, standard error captured, and
// SIGPIPE ignored as `trap '' PIPE` leaves it; waits for its end.
Ended runWithStreams(const std::string& program, In in, const std::string& input, Out out) {
  const std::string inFile = temporaryFile(input);
  const std::string outFile = temporaryFile("");
  const std::string errFile = temporaryFile("");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int feed[2] = {-1, -1};
  switch (in) {
    case In::text:
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inFile.c_str(), O_RDONLY, 0);
      break;
    case In::directory:
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/", O_RDONLY, 0);
      break;
    case In::closed:
      posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
      break;
    case In::nonBlockingFedLate:
      if (pipe2(feed, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
      }
      fcntl(feed[0], F_SETFL, fcntl(feed[0], F_GETFL) | O_NONBLOCK);
      posix_spawn_file_actions_adddup2(&actions, feed[0], STDIN_FILENO);
      break;
  }
  int sink[2] = {-1, -1};
  switch (out) {
    case Out::captured:
    case Out::sizeLimited:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY, 0);
      break;
    case Out::full:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
    case Out::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
    case Out::closedPipe:
      if (pipe2(sink, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
      }
      close(sink[0]);
      posix_spawn_file_actions_adddup2(&actions, sink[1], STDOUT_FILENO);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigfillset(&defaults);
  sigdelset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const std::vector<std::string> command = dialogue::commandFor(program);
  const std::string& path = command.back();
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // The limit on file size is inherited: lowered only while the program
  // starts.
  rlimit sizeLimit{};
  getrlimit(RLIMIT_FSIZE, &sizeLimit);
  if (out == Out::sizeLimited) {
    const rlimit lowered{static_cast<rlim_t>(kSizeLimit), sizeLimit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  setrlimit(RLIMIT_FSIZE, &sizeLimit);
  std::signal(SIGPIPE, previous);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (int fd : {feed[0], sink[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  Ended ended;
  if (spawned == 0) {
    if (in == In::nonBlockingFedLate) {
      // The program meets an empty non-blocking input first.
      std::this_thread::sleep_for(std::chrono::milliseconds{300});
      (void)!write(feed[1], input.data(), input.size());
      close(feed[1]);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + dialogue::kHangGuard * dialogue::hangGuardScale();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << program << " seemed hung, and was killed: " << dialogue::programState(pid);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    if (WIFEXITED(status)) {
      ended.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      ended.signal = WTERMSIG(status);
    }
  } else {
    ADD_FAILURE() << "cannot start " << path;
  }
  ended.out = readFile(outFile);
  ended.err = readFile(errFile);
  for (const std::string& file : {inFile, outFile, errFile}) {
    std::remove(file.c_str());
  }
  return ended;
}

struct StreamCase {
  const char* name;
  std::string program;
  In in;
  std::string input;
  Out out;
  std::string expectedOut;  // when captured
  std::string expectedErr;
  int status;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamFault : public testing::TestWithParam<StreamCase> {};

// `text` with the reason of each "Input error: " and "Output error: " line
// left out. Through a launcher the programs are Windows programs (under
// Wine), whose runtime words the reason for an error in its own way.
std::string withoutReasons(std::string text) {
  for (const std::string label : {"Input error: ", "Output error: "}) {
    for (std::size_t at = text.find(label); at != std::string::npos;
         at = text.find(label, at + 1)) {
      const std::size_t start = at + label.size();
      const std::size_t end = text.find_first_of("\r\n", start);  // a stray \r stays to be seen
      text.replace(start, end - start, "<reason>");
    }
  }
  return text;
}

TEST_P(StreamFault, IsSaidAndEndsWithTheRightStatus) {
  const StreamCase& c = GetParam();
  if (c.out == Out::sizeLimited && dialogue::launched()) {
    GTEST_SKIP() << "a limit on the size of a file, and its signal, are a POSIX system's";
  }
  const Ended ended = runWithStreams(c.program, c.in, c.input, c.out);
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, c.status);
  if (dialogue::launched()) {
    EXPECT_EQ(withoutReasons(ended.out), withoutReasons(c.expectedOut))
        << dialogue::escape(ended.out);
    EXPECT_EQ(withoutReasons(ended.err), withoutReasons(c.expectedErr));
    return;
  }
  EXPECT_EQ(ended.out, c.expectedOut) << dialogue::escape(ended.out);
  EXPECT_EQ(ended.err, c.expectedErr);
}

const std::string kNamebookListing = texts::namebook::menu + texts::namebook::entry +
                                     texts::namebook::menu + "Name ->ann\nID   ->7\n" +
                                     texts::namebook::menu;
// namebook adding 3000 names and listing them: far more output than a
// file limited to kSizeLimit holds.
std::string manyNamesInput() {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += "1\nname" + std::to_string(i) + " " + std::to_string(i) + "\n";
  }
  return input + "3\n0\n";
}

std::string manyNamesOutput() {
  std::string out;
  std::string listing;
  for (int i = 0; i < 3000; ++i) {
    out += texts::namebook::menu + texts::namebook::entry;
    listing += texts::namebook::shown("name" + std::to_string(i), i);
  }
  return out + texts::namebook::menu + listing + texts::namebook::menu;
}

const std::string kNoSpace = "Output error: No space left on device\n";
const std::string kClosed = "Output error: Bad file descriptor\n";
constexpr int kFailed = console::failureStatus;

INSTANTIATE_TEST_SUITE_P(
    Console, StreamFault,
    testing::Values(
        // The guard: a clean run keeps its output and its status.
        StreamCase{"CleanRun", "namebook", In::text, "1\nann 7\n3\n0\n", Out::captured,
                   kNamebookListing, "", 0},
        // Non-blocking input that has nothing yet is waited for.
        StreamCase{"NonBlockingInputFedLate", "namebook", In::nonBlockingFedLate,
                   "1\nann 7\n3\n0\n", Out::captured, kNamebookListing, "", 0},
        // A read error is not the end of input.
        StreamCase{"DirectoryAsInput", "namebook", In::directory, "", Out::captured,
                   texts::namebook::menu + "\nInput error: Is a directory\n", "", kFailed},
        StreamCase{"ClosedInput", "studentbook", In::closed, "", Out::captured,
                   texts::studentbook::pass + "\nInput error: Bad file descriptor\n" +
                       texts::studentbook::end,
                   "", kFailed},
        StreamCase{"ClosedInputAtStaffroll", "staffroll", In::closed, "", Out::captured,
                   texts::staffroll::pass + "\nInput error: Bad file descriptor\n", "", kFailed},
        // Output that never arrived is not a success.
        StreamCase{"FullDevice", "namebook", In::text, "1\nann 7\n3\n0\n", Out::full, "", kNoSpace,
                   kFailed},
        StreamCase{"FullDeviceAfterAKeyCode", "staffroll", In::text, "0\n", Out::full, "", kNoSpace,
                   kFailed},
        StreamCase{"ClosedOutput", "staffcards", In::text, "", Out::closed, "", kClosed, kFailed},
        StreamCase{"ClosedPipeWithSigpipeIgnored", "tracechain", In::text, "", Out::closedPipe, "",
                   "Output error: Broken pipe\n", kFailed},
        // A file that may grow no more keeps what fitted; the program runs
        // to its end.
        StreamCase{"FileSizeLimit", "namebook", In::text, manyNamesInput(), Out::sizeLimited,
                   manyNamesOutput().substr(0, kSizeLimit), "Output error: File too large\n",
                   kFailed}),
    support::CaseName());

}  // namespace
