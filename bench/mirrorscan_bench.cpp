// The number list of mirrorscan: each number read is pushed in front in
// constant time; palin_check walks afresh from the first record for every
// pair it compares, so its time grows with the square of the count while it
// needs no memory beyond two cursors and two counters.
#include <cstdlib>

#include "palindrome_list.h"
#include "support.h"

namespace {

// A palindrome of `n` numbers, so that palin_check compares every pair.
num_node* makePalindrome(int n) {
  num_node* list = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* record = static_cast<num_node*>(std::malloc(sizeof(num_node)));
    if (record == nullptr) {
      std::abort();
    }
    record->data = (i < n - 1 - i ? i : n - 1 - i) % 1000;
    record->next = list;
    list = record;
  }
  return list;
}

// Each iteration reads one number and the answer 0 with create, which
// pushes the number in front; the record is taken off again.
void BM_push(benchmark::State& state) {
  num_node* list = makePalindrome(bench::length(state));
  bench::RepeatedInput input = bench::openRepeatedInput("7\n0\n", 1 << 16);
  for (auto _ : state) {
    bench::takeCopy(input, state);
    benchmark::DoNotOptimize(create(&list));
    num_node* added = list;
    list = added->next;
    std::free(added);
  }
  bench::closeRepeatedInput(input);
  release(&list);
}

// Checks a palindrome of `n` numbers. Also reports the allocations made by
// the checks (none) and the stack a check uses (the same at every length).
void BM_palin_check(benchmark::State& state) {
  const int n = bench::length(state);
  num_node* list = makePalindrome(n);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(palin_check(list, n));
  }
  state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
  state.counters["stack_bytes"] = static_cast<double>(
      bench::stackBytes([list, n] { benchmark::DoNotOptimize(palin_check(list, n)); }));
  release(&list);
}

// Releases the whole list, built again before each call; only the release
// is timed.
void BM_release(benchmark::State& state) {
  const int n = bench::length(state);
  for (auto _ : state) {
    num_node* list = makePalindrome(n);
    const bench::Clock::time_point start = bench::Clock::now();
    release(&list);
    bench::setIterationTime(state, start);
  }
}

BENCHMARK(BM_push)
    ->Name("mirrorscan/push")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_palin_check)
    ->Name("mirrorscan/palin_check")
    ->Apply(bench::squareLengths)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_release)
    ->Name("mirrorscan/release")
    ->Apply(bench::walkLengths)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

}  // namespace
