// The dialogue runner in the Windows build of the tests: it runs nothing.
// The dialogue tests start a program on a pseudo-terminal, which Windows
// lacks; they run instead from the Linux build against the Windows programs
// under Wine (the "windows-dialogue" test preset). Here each one is skipped,
// with that reason, at its first dialogue.
#include "dialogue.h"
#include "skip.h"

namespace dialogue {
namespace {

[[noreturn]] void skipDialogue() {
  support::skipTest(
      "runs a program on a pseudo-terminal: on Windows the dialogue tests run from the Linux "
      "build against these programs under Wine (test preset windows-dialogue)");
}

}  // namespace

bool launched() { return false; }

std::vector<std::string> commandFor(const std::string& program) { return {program}; }

std::string whyNotHere(const Run&) { return "runs a program on a pseudo-terminal"; }

bool canPreloadAllocator() { return false; }

bool underMemcheck() { return false; }

bool checksMemory(const Run&) { return false; }

long countAllocations(Run) { skipDialogue(); }

long blocksLeft(Run) { skipDialogue(); }

Outcome runFailingAfter(Run, long) { skipDialogue(); }

Outcome runRefusingLast(const Run&, long, long&) { skipDialogue(); }

bool sameSettings(const termios&, const termios&) { skipDialogue(); }

termios freshTerminalSettings() { skipDialogue(); }

Session::Session(const Run& run) : run_(run) { skipDialogue(); }

Session::~Session() = default;

void Session::send(std::string_view) {}
void Session::closeInput() {}
void Session::type(std::string_view) {}
void Session::kill(int) {}
bool Session::waitForKeyWait() { return false; }
bool Session::pressKey(char) { return false; }
bool Session::waitForOutput(std::string_view) { return false; }
bool Session::waitForOutputCount(std::size_t, std::string_view, std::size_t) { return false; }
bool Session::waitForInputRead() { return false; }
bool Session::waitForStop() { return false; }
void Session::resume() {}
int Session::unreadOnTerminal() const { return 0; }
termios Session::settings() const { return {}; }
bool Session::takesLines() const { return false; }
Outcome Session::finish() { return outcome_; }

Outcome run(const Run&) { skipDialogue(); }

}  // namespace dialogue
