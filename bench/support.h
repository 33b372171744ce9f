// What every benchmark of the list operations shares: the list lengths it
// measures, heap and stack measurement for the operations that promise
// constant extra memory, and standard input fed to the operations that read
// through the console library. (main.cpp, the shared entry point, keeps the
// operations' output off the terminal.)
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace bench {

// The list lengths a family is measured at: 8, 16, 64, 256 and on by fours.
// Operations of constant cost go up to lists of 1048576 nodes. Walks stop at
// 16384 nodes, which keeps the list near the processor's caches: beyond that
// each step costs more the longer the list, which is the memory hierarchy,
// not the algorithm, and on a busy machine it blurs the line. Operations of
// quadratic cost stop at 4096.
void constantLengths(benchmark::internal::Benchmark* family);
void walkLengths(benchmark::internal::Benchmark* family);
void squareLengths(benchmark::internal::Benchmark* family);

// Reads the list length of the current run and hands it to the complexity
// fit.
int length(benchmark::State& state);

// For operations that need a fresh list for every call (the releases of the
// whole list): the benchmark uses manual time, and each iteration times its
// call alone with this clock.
using Clock = std::chrono::steady_clock;
void setIterationTime(benchmark::State& state, Clock::time_point start);

// malloc and calloc calls made by code under test (the executables are
// linked with -Wl,--wrap=malloc,--wrap=calloc; the benchmark library's own
// allocations go through the shared library and are not counted).
std::size_t allocationCount();

// Bytes of stack the call writes beyond what an empty call writes, found by
// running it on a thread whose stack below the caller was filled with a
// pattern. A call that recurses, or keeps an array on the stack, shows here
// as a figure that grows with its list.
std::size_t stackBytes(const std::function<void()>& call);

// Standard input for operations that read through the console library: the
// text `text` (what one call reads) repeated `copies` times in an anonymous
// file, read from its start.
struct RepeatedInput {
  int fd;
  std::size_t copies;
  std::size_t used;
};
RepeatedInput openRepeatedInput(const char* text, std::size_t copies);
// Counts one copy about to be read. When all copies are used, starts the
// file over, with the timer paused.
void takeCopy(RepeatedInput& input, benchmark::State& state);
// Closes the file and reads standard input again.
void closeRepeatedInput(RepeatedInput& input);

}  // namespace bench
