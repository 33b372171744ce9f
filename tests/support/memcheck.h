// Memory checking of the programs a dialogue test starts. With
// SUITE_MEMCHECK=1 in the environment (and in a build without
// AddressSanitizer), every run starts the program under valgrind's memcheck,
// with its hang guard scaled (hangguard.h). Valgrind's log goes to
// a file of its own, never into the captured standard error. When the run
// ends, a memcheck error (an invalid read or write, a jump on an unset value,
// a bad free) fails the current test, and so does any block left on the heap
// by a run that says the program releases all it holds, when it ended by
// itself. Runs with the preloaded allocator (failAfter, countAllocations) are
// not checked: valgrind's own allocator stands in its way.
#pragma once

#include <string>
#include <vector>

namespace dialogue {

struct Run;
struct Outcome;

bool underMemcheck();

// Whether `program` keeps blocks to its end on purpose (programs.list says
// which): the lists, and the words wordpair's nodes own, that it never
// releases. No leak check counts them against it.
bool keepsBlocksToItsEnd(const std::string& program);

// Whether `run` is to be checked: memcheck is in force and the run does not
// use the preloaded allocator.
bool checksMemory(const Run& run);

// The words that start valgrind, writing its log to `logFile`, before the
// program's own command line.
std::vector<std::string> memcheckCommand(const std::string& logFile);

// Fails the current test when valgrind's log of the run shows a fault.
void judgeMemcheck(const Run& run, const Outcome& outcome);

}  // namespace dialogue
