// One program of the suite run in-process on fuzz data. The data is laid
// out as
//   byte 0       the number of keys that follow (cut to what the data holds)
//   byte 1       below 128: the heap grants that many blocks, then runs out;
//                128 and above: the heap never runs out
//   the keys     typed on the terminal, each byte when a wait reads one
//   the rest     standard input, after which the input ends
// Standard output goes to /dev/null. A program that releases all it holds
// before it returns fails as a leak when a run returns and leaves a block
// on the heap; one that keeps its list to its end on purpose (programs.list
// says so: SUITE_KEEPS_BLOCKS), and a run that ends by exit (out of memory,
// in a program that ends so), leave their blocks to the process's end, and
// the harness releases them. A program that keeps its list in
// globals leaves them as the process starts them whenever it returns, so
// each run starts afresh.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "fuzz_support.h"

int fuzzed_main(int argc, char** argv);

namespace {

// The program as started without arguments.
int runWithoutArguments() {
  char name[] = "fuzzed";
  char* argv[] = {name, nullptr};
  return fuzzed_main(1, argv);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzzing::prepareConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return -1;
  }
  const std::size_t keys = data[0] < size - 2 ? data[0] : size - 2;
  const std::uint8_t heap = data[1];
  const std::uint8_t* input = data + 2 + keys;
  const std::size_t inputSize = size - 2 - keys;

  fuzzing::feedInput(input, inputSize);
  fuzzing::setKeys(data + 2, keys);
  fuzzing::limitHeap(heap < 128 ? static_cast<long>(heap) : -1);
  bool calledExit = false;
  fuzzing::runProgram(runWithoutArguments, calledExit);
  fuzzing::limitHeap(-1);
  // The keys are this run's data, which goes once it returns: what the
  // console does with the terminal before the next run (it may still hold
  // the keys of a paste) finds none left.
  fuzzing::setKeys(nullptr, 0);
  std::fflush(stdout);

  const std::size_t leftovers = fuzzing::releaseLeftovers();
#if defined(SUITE_KEEPS_BLOCKS)
  const bool keeps = true;
#else
  const bool keeps = false;
#endif
  if (leftovers != 0 && !calledExit && !keeps) {
    std::fprintf(stderr, "leak: the run left %zu heap blocks unreleased\n", leftovers);
    std::abort();
  }
  return 0;
}
