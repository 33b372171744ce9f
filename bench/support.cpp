#include "support.h"

#include <alloca.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
}

namespace bench {
namespace {

std::size_t allocations = 0;

constexpr int kShortest = 8;
constexpr int kGrowth = 4;

constexpr std::size_t kStackSize = std::size_t{1} << 20;
constexpr unsigned char kPaint = 0xA5;

struct Measurement {
  const std::function<void()>* call;
  unsigned char* stack;  // the lowest byte of the thread's stack
  std::size_t used;
};

// Paints the stack below this frame's stack pointer (a small alloca marks
// it), makes the call, and finds the lowest byte the call wrote. The paint
// is written byte by byte through a volatile pointer, so that no call to
// memset, whose own frame lies in the painted range, can stand in for it.
// Writing below the stack pointer is the point here, so AddressSanitizer
// leaves this function alone.
__attribute__((noinline, no_sanitize("address"))) void paintAndCall(Measurement* measurement) {
  // The thread runs on measurement->stack, so the mark lies inside it.
  auto* top = static_cast<unsigned char*>(alloca(16));
  benchmark::DoNotOptimize(top);
  volatile unsigned char* const bottom = measurement->stack;
  for (volatile unsigned char* at = bottom; at < top; ++at) {
    *at = kPaint;
  }
  (*measurement->call)();
  volatile unsigned char* lowest = bottom;
  while (lowest < top && *lowest == kPaint) {
    ++lowest;
  }
  measurement->used = static_cast<std::size_t>(top - lowest);
}

extern "C" void* measureCall(void* measurement) {
  paintAndCall(static_cast<Measurement*>(measurement));
  return nullptr;
}

// Bytes of stack the call wrote below the frame that made it.
std::size_t touchedStack(const std::function<void()>& call) {
  std::vector<unsigned char> stack(kStackSize);
  Measurement measurement{&call, stack.data(), 0};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack.data(), stack.size());
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, measureCall, &measurement) == 0;
  if (started) {
    pthread_join(thread, nullptr);
  }
  pthread_attr_destroy(&attributes);
  if (!started) {
    std::abort();
  }
  return measurement.used;
}

}  // namespace

void lengthsUpTo(benchmark::internal::Benchmark* family, int longest) {
  family->RangeMultiplier(kGrowth)->Range(kShortest, longest);
}

void constantLengths(benchmark::internal::Benchmark* family) { lengthsUpTo(family, 1 << 20); }

void walkLengths(benchmark::internal::Benchmark* family) { lengthsUpTo(family, 1 << 14); }

void squareLengths(benchmark::internal::Benchmark* family) { lengthsUpTo(family, 1 << 12); }

int length(benchmark::State& state) {
  const auto n = state.range(0);
  state.SetComplexityN(n);
  return static_cast<int>(n);
}

void setIterationTime(benchmark::State& state, Clock::time_point start) {
  state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

std::size_t allocationCount() { return allocations; }

std::size_t stackBytes(const std::function<void()>& call) {
  const std::size_t base = touchedStack([] {});
  const std::size_t used = touchedStack(call);
  return used > base ? used - base : 0;
}

RepeatedInput openRepeatedInput(const char* text, std::size_t copies) {
  RepeatedInput input{memfd_create("bench-input", 0), copies, 0};
  const std::size_t size = std::strlen(text);
  std::string all;
  all.reserve(size * copies);
  for (std::size_t i = 0; i < copies; ++i) {
    all.append(text, size);
  }
  std::size_t written = 0;
  while (written < all.size()) {
    const ssize_t count = write(input.fd, all.data() + written, all.size() - written);
    if (count <= 0) {
      std::abort();
    }
    written += static_cast<std::size_t>(count);
  }
  lseek(input.fd, 0, SEEK_SET);
  console::useInput(input.fd);
  return input;
}

void takeCopy(RepeatedInput& input, benchmark::State& state) {
  if (input.used == input.copies) {
    state.PauseTiming();
    lseek(input.fd, 0, SEEK_SET);
    console::useInput(input.fd);
    input.used = 0;
    state.ResumeTiming();
  }
  ++input.used;
}

void closeRepeatedInput(RepeatedInput& input) {
  console::useInput(STDIN_FILENO);
  close(input.fd);
  input.fd = -1;
}

}  // namespace bench

extern "C" void* __wrap_malloc(std::size_t size) {
  ++bench::allocations;
  return __real_malloc(size);
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  ++bench::allocations;
  return __real_calloc(count, size);
}
