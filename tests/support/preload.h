// Out of memory in a real process: the preloaded failing allocator
// (failafter.c) stands in for malloc and calloc of a program a dialogue test
// starts. It counts the calls made, or lets a given number succeed and
// refuses every later one; and it counts the blocks still allocated when
// the program ends.
#pragma once

#include <string>

namespace dialogue {

struct Run;
struct Outcome;

// Whether the preloaded allocator can be used: not in a build with
// AddressSanitizer, whose runtime must come first.
bool canPreloadAllocator();

// Skips the current test when the preloaded allocator cannot be used.
#define SKIP_UNLESS_ALLOCATOR_PRELOADS()                                            \
  if (!::dialogue::canPreloadAllocator()) {                                         \
    GTEST_SKIP() << "the preloaded allocator cannot be used with AddressSanitizer"; \
  }

// In the program's process, before exec: preloads the allocator as `run`
// asks, writing the count (if asked) to `countFile`. Does nothing for a run
// that asks for neither a limit nor a count.
void preloadAllocator(const Run& run, const std::string& countFile);

// What the preloaded allocator wrote to `countFile` when the program ended:
// the malloc and calloc calls made, and the blocks left allocated; -1 for
// each when it wrote nothing (the program did not end by itself, or was
// ended by _exit). Removes the file.
struct AllocationCount {
  long calls = -1;
  long blocksLeft = -1;
};
AllocationCount takeAllocationCount(const std::string& countFile);

// The malloc and calloc calls a whole run of `run` makes.
long countAllocations(Run run);

// The blocks a whole run of `run` leaves allocated when it ends: those of
// malloc, calloc and realloc that were never given to free, the C and C++
// runtimes' own included, which every run of one program shares. -1 when
// the program ended without its exit handlers.
long blocksLeft(Run run);

// Runs `run` with the first `allowed` allocations succeeding and every
// later one refused.
Outcome runFailingAfter(Run run, long allowed);

// Runs `run` twice: once counting its allocations into `total`, then with
// the last `refused` of them (and any later one) returning null. Returns
// the second outcome.
Outcome runRefusingLast(const Run& run, long refused, long& total);

}  // namespace dialogue
