// Runs a built program of the suite as a person would: standard input from
// a pipe, keystrokes on a pseudo-terminal that is the program's controlling
// terminal, and standard output, standard error and what the program echoed
// on the terminal captured apart. Each wait goes on until the state it
// waits for is reached; only a hang meets the run's hang guard.
//
// The program runs the way a shell runs a job: a small session leader owns
// the terminal and starts the program in a process group of its own, which
// it makes the terminal's foreground group. So Ctrl-C typed on the terminal
// reaches the program, and Ctrl-Z really stops it.
//
// This header is the one tests include. The harness is split by concern:
//   session.cpp     the Session: pipes, the pseudo-terminal, moving bytes
//   hangguard.h/cpp the time only a hang reaches, and the program's state then
//   launch.cpp      the session leader and the program's start (argv, env)
//   memcheck.h/cpp  running under valgrind and judging its log
//   preload.h/cpp   the preloaded failing allocator (out-of-memory runs)
//   peakmemory.cpp  sampling the program's peak memory from /proc
//   report.h/cpp    escaping and describing a run for failure messages,
//                   and counting a text in its output
//   table.h/cpp     the table of dialogue cases and its four checks
#pragma once

#include <sys/types.h>
#ifndef _WIN32
#include <termios.h>
#else
// The Windows build of the tests skips every dialogue (dialogue_windows.cpp);
// these stand in for the POSIX types the declarations below name.
struct termios {};
#endif

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hangguard.h"

namespace dialogue {

using std::chrono::milliseconds;

struct Run {
  std::string program;                 // a name in the build's bin folder
  std::vector<std::string> args = {};  // the arguments after the program's name
  std::string input;                   // written to standard input, which is then closed
  std::string keys;        // typed on the terminal, one key each time the program waits for one
  bool terminal = true;    // false: the program has no controlling terminal
  bool closeInput = true;  // false: standard input stays open after `input`
  // Standard input is the terminal itself, as when a person runs the
  // program: `input` (and whatever is sent later) is typed on it, and it
  // never ends.
  bool inputOnTerminal = false;
  // Standard output is this file, opened for writing (as "> /dev/full"
  // opens it), instead of a pipe the test reads; Outcome::out stays empty.
  std::string outputFile = {};
  // How long the whole run may take in a plain build before it is taken for
  // hung: then the test fails, saying what the program was doing, and the
  // program is killed. Scaled by hangGuardScale() where programs run slower.
  milliseconds hangGuard = kHangGuard;
  // With the preloaded failing allocator: malloc and calloc succeed this
  // many times and then return null (-1: never fail).
  long failAfter = -1;
  // With the preloaded failing allocator: count the allocations made, and
  // the blocks left allocated at the end.
  bool countAllocations = false;
  // 0: keep all of standard output; otherwise keep at least the last this
  // many bytes of it (for very long runs).
  std::size_t outputTail = 0;
  // Under memcheck: the program releases every block it holds before it
  // ends by itself, so any block left is a fault. False for a run that
  // keeps blocks to the end on purpose; the programs that always do
  // (memcheck.cpp) need not say so.
  bool releasesEverything = true;
  // The terminal's size, as a window gives it to the programs; 0 by 0 leaves
  // it unset, which they take for 80 by 24.
  int columns = 0;
  int rows = 0;
};

// The programs run are this build's, started directly, unless the
// environment names others: SUITE_PROGRAM_DIR their folder,
// SUITE_PROGRAM_SUFFIX the end of their file names (".exe") and
// SUITE_LAUNCHER the command that starts them ("wine"). So the dialogue
// tests run against the Windows programs under Wine.
//
// Whether the programs run through a launcher: then the Linux mechanisms
// that reach into the program (the preloaded allocator, valgrind, stop
// signals, the terminal's settings) do not reach it.
bool launched();

// The command that starts `program` as the dialogue tests start it: the
// words of SUITE_LAUNCHER, if any, then the program's path.
std::vector<std::string> commandFor(const std::string& program);

// Why `run` cannot be run here, or an empty text when it can. Under Wine a
// program has a console, and so keys to read, only when its standard input
// is the terminal; a run that gives a key-reading program the terminal and
// its input through a pipe therefore cannot run through a launcher, nor can
// one that draws its list on the terminal (--show).
// A Session made for such a run skips the current test with this reason.
std::string whyNotHere(const Run& run);

struct Outcome {
  std::string out;        // standard output
  std::string err;        // standard error
  std::string tty;        // what the program wrote to the terminal
  int status = -1;        // the exit status, when the program exited
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // met the run's hang guard and was killed
  std::string hang;       // then: what the program was doing, and the last bytes both ways
  std::size_t keysSent = 0;
  long allocations = -1;  // with countAllocations: malloc and calloc calls made
  long blocksLeft = -1;   // with countAllocations: blocks still allocated at the end
  std::string memcheck;   // under memcheck: valgrind's log of the run
  // The program's peak resident memory in KiB as seen when a wait for a
  // key or for input was last met, or -1 when never seen.
  long peakKilobytes = -1;
};

class Session {
 public:
  explicit Session(const Run& run);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Writes to the program's standard input.
  void send(std::string_view text);
  void closeInput();
  // Types bytes on the terminal, all of them: what its queue has no room
  // for yet follows as the program reads.
  void type(std::string_view bytes);
  // Sends a signal to the program.
  void kill(int signal);

  // The waits below go on until their state is reached (true) or the
  // program ends (false). A wait that meets the run's hang guard fails the
  // current test, saying what the program was doing, and gives false.
  //
  // Waits until the program waits for a key (the terminal has left
  // canonical mode and holds no unread byte, and the program is asleep
  // reading it).
  bool waitForKeyWait();
  // Waits for the program to wait for a key, types `key`, and waits until
  // the key has been taken and its wait is over (the terminal's settings
  // put back, output written, or a new wait begun). False when the program
  // ended before it waited for a key.
  bool pressKey(char key);
  // Waits until standard output contains `text`.
  bool waitForOutput(std::string_view text);
  // Waits until the program is asleep reading standard input, which holds
  // nothing for it: it has done all it can with what it was given.
  bool waitForInputRead();
  // Waits until the program is stopped by a signal.
  bool waitForStop();
  // Continues a stopped program.
  void resume();

  // The terminal's settings as the program's side sees them now.
  termios settings() const;
  // Whether the terminal takes whole lines now (canonical mode), as it does
  // whenever the program is not in a key wait.
  bool takesLines() const;
  // How many bytes typed on the terminal no one has read yet: what a shell
  // would find there after the program ends.
  int unreadOnTerminal() const;
  // What standard output holds so far.
  const std::string& output() const { return outcome_.out; }
  // How many bytes standard output has given so far, counted from its start
  // (also when Run::outputTail keeps only the last of them).
  std::size_t outputGiven() const { return outputDropped_ + outcome_.out.size(); }
  // Waits until standard output holds `count` copies of `text` among what it
  // gave after its first `from` bytes (a value of outputGiven).
  bool waitForOutputCount(std::size_t from, std::string_view text, std::size_t count);

  // Waits for the end (killing the program at the run's hang guard), and
  // returns what it wrote and how it ended.
  Outcome finish();

 private:
  void pump(milliseconds wait);
  void writeTyping();
  // Pumps until `reached` holds (true) or the program has ended (false). A
  // wait that meets the run's hang guard fails the test, saying `what`.
  bool waitUntil(const std::function<bool()>& reached, const std::string& what);
  void samplePeak();
  // Fails the test for a wait for `what` that met the hang guard.
  void hung(const std::string& what);
  std::string hangReport() const;
  void readReports();
  enum class Reading { no, yes, unknown };
  Reading reading() const;
  long voluntarySwitches() const;
  bool readingSinceTyped() const;
  bool readingInput() const;
  bool waitingForKey() const;

  Run run_;
  Outcome outcome_;
  std::chrono::steady_clock::time_point deadline_;
  pid_t leader_ = -1;
  pid_t program_ = -1;
  int in_ = -1, out_ = -1, err_ = -1, reports_ = -1;
  int master_ = -1, slave_ = -1;
  std::string countFile_;          // where the preloaded allocator writes its count
  std::string memcheckLog_;        // where valgrind writes, when the run is checked
  std::string pending_;            // input not yet written
  std::string sent_;               // the last bytes written to standard input
  std::string typed_;              // the last bytes typed on the terminal
  std::string typing_;             // typed, and not yet taken by the terminal's queue
  std::size_t outputDropped_ = 0;  // bytes of standard output no longer kept
  bool inputClosing_ = false;
  bool ended_ = false;
  bool stopped_ = false;
  long switchesAtType_ = -1;  // the program's sleeps when bytes were last typed
};

// Runs a whole dialogue: writes the input, types each key as the program
// waits for it, and returns the outcome.
Outcome run(const Run& run);

}  // namespace dialogue

#include "memcheck.h"  // IWYU pragma: export
#include "preload.h"   // IWYU pragma: export
#include "report.h"    // IWYU pragma: export
#include "table.h"     // IWYU pragma: export
#include "terminal.h"  // IWYU pragma: export
