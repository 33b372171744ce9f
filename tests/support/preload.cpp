/*
 * Sets the environment that puts the counting allocator into a program, and reads back the file it
 * leaves. countAllocations(), blocksLeft() and runFailingAfter() adjust their own copy of a Run
 * and hand it to dialogue::run(); runRefusingLast() chains two of them.
 */
#include "preload.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue.h"
#include "sanitizer.h"

#ifndef SUITE_FAILAFTER_LIB
#error "SUITE_FAILAFTER_LIB must name the preloaded failing allocator"
#endif

namespace dialogue {

bool canPreloadAllocator() { return !kWithAddressSanitizer && !launched(); }

void preloadAllocator(const Run& run, const std::string& countFile) {
  if (run.failAfter < 0 && !run.countAllocations) {
    return;
  }
  setenv("LD_PRELOAD", SUITE_FAILAFTER_LIB, 1);
  setenv("FAILAFTER", std::to_string(run.failAfter).c_str(), 1);
  if (run.countAllocations) {
    setenv("FAILAFTER_COUNT", countFile.c_str(), 1);
  }
}

AllocationCount takeAllocationCount(const std::string& countFile) {
  AllocationCount count;
  if (std::FILE* counted = std::fopen(countFile.c_str(), "r")) {
    // Half a result is no result: with one number read, both go back to -1.
    if (std::fscanf(counted, "%ld %ld", &count.calls, &count.blocksLeft) != 2) {
      count = AllocationCount{};
    }
    std::fclose(counted);
  }
  std::remove(countFile.c_str());
  return count;
}

long countAllocations(Run run) {
  run.countAllocations = true;
  run.failAfter = -1;
  return dialogue::run(run).allocations;
}

long blocksLeft(Run run) {
  run.countAllocations = true;
  run.failAfter = -1;
  return dialogue::run(run).blocksLeft;
}

Outcome runFailingAfter(Run run, long allowed) {
  run.countAllocations = false;
  run.failAfter = allowed;
  return dialogue::run(run);
}

// With 10 calls counted and refused 2, the second run allows 8. This holds only if both runs
// allocate alike.
Outcome runRefusingLast(const Run& run, long refused, long& total) {
  total = countAllocations(run);
  return runFailingAfter(run, total - refused);
}

}  // namespace dialogue
