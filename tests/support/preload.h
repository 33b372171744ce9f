// Out of memory in a real process: the preloaded failing allocator
// (failafter.c) stands in for malloc and calloc of a program a dialogue test
// starts. It counts the calls made, or lets a given number succeed and
// refuses every later one.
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

// The count the preloaded allocator wrote to `countFile`, or -1; removes
// the file.
long takeAllocationCount(const std::string& countFile);

// The malloc and calloc calls a whole run of `run` makes.
long countAllocations(Run run);

// Runs `run` with the first `allowed` allocations succeeding and every
// later one refused.
Outcome runFailingAfter(Run run, long allowed);

// Runs `run` twice: once counting its allocations into `total`, then with
// the last `refused` of them (and any later one) returning null. Returns
// the second outcome.
Outcome runRefusingLast(const Run& run, long refused, long& total);

}  // namespace dialogue
