// malloc, calloc and free as the code under test sees them when the
// executable is linked with -Wl,--wrap=malloc,--wrap=calloc,--wrap=free: the
// real allocator, unless an AllocationFailure is in force and its allowance
// is used up. Every block handed out and given back is counted, so a test
// can see how many blocks an operation released.
#include <cstddef>
#include <cstdlib>

#include "inprocess.h"

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
extern "C" void __real_free(void* block);

namespace {

bool armed = false;
std::size_t allowance = 0;
std::size_t refusals = 0;
long live = 0;  // blocks handed out less blocks given back

void* counted(void* block) {
  if (block != nullptr) {
    ++live;
  }
  return block;
}

bool refuse() {
  if (!armed) {
    return false;
  }
  if (allowance > 0) {
    --allowance;
    return false;
  }
  ++refusals;
  return true;
}

}  // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
  return refuse() ? nullptr : counted(__real_malloc(size));
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  return refuse() ? nullptr : counted(__real_calloc(count, size));
}

extern "C" void __wrap_free(void* block) {
  if (block != nullptr) {
    --live;
  }
  __real_free(block);
}

namespace support {

AllocationFailure::AllocationFailure(std::size_t allowed) {
  // A test that ends the process while allocation fails (a death test) must
  // not starve the runtime's own clean-up at exit, which on Windows
  // allocates through the same wrapped malloc.
  static const bool disarmAtExit = std::atexit([] { armed = false; }) == 0;
  (void)disarmAtExit;
  armed = true;
  allowance = allowed;
  refusals = 0;
}

AllocationFailure::~AllocationFailure() { armed = false; }

std::size_t AllocationFailure::refused() const { return refusals; }

LiveBlocks::LiveBlocks() : start_(live) {}

long LiveBlocks::change() const { return live - start_; }

}  // namespace support
