// The list of nodecount: generate pushes its ten nodes in front in constant
// time whatever the list holds; length walks the whole list with one link and
// one counter, constant memory; release visits every node.
#include <cstdlib>

#include "counted_list.h"
#include "support.h"

namespace {

node* makeList(int n) {
  node* list = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* made = static_cast<node*>(std::malloc(sizeof(node)));
    if (made == nullptr) {
      std::abort();
    }
    made->data = i;
    made->next = list;
    list = made;
  }
  return list;
}

// Each iteration pushes ten nodes and takes them off again.
void BM_generate(benchmark::State& state) {
  node* list = makeList(bench::length(state));
  for (auto _ : state) {
    generate(&list);
    for (int i = 0; i < 10; ++i) {
      node* pushed = list;
      list = pushed->next;
      std::free(pushed);
    }
  }
  release(&list);
}

// Counts the nodes. Also reports the allocations made by the counts (none)
// and the stack a count uses (the same at every length).
void BM_length(benchmark::State& state) {
  const int n = bench::length(state);
  node* list = makeList(n);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(length(list));
  }
  state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
  state.counters["stack_bytes"] =
      static_cast<double>(bench::stackBytes([list] { benchmark::DoNotOptimize(length(list)); }));
  release(&list);
}

// Releases the whole list, built again before each call; only the release
// is timed.
void BM_release(benchmark::State& state) {
  const int n = bench::length(state);
  for (auto _ : state) {
    node* list = makeList(n);
    const bench::Clock::time_point start = bench::Clock::now();
    release(&list);
    bench::setIterationTime(state, start);
  }
}

BENCHMARK(BM_generate)
    ->Name("nodecount/generate")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_length)
    ->Name("nodecount/length")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_release)
    ->Name("nodecount/release")
    ->Apply(bench::walkLengths)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

}  // namespace
