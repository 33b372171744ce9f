// The traced list of tracechain: add_to_list takes constant time at either
// end (the end through curr); search_in_list, delete_from_list and
// print_list walk from head. Every operation narrates itself first.
#include <cstdlib>

#include "support.h"
#include "traced_list.h"

namespace {

constexpr int kLastValue = -1;

// A list of `n` nodes holding 0 to n - 2 and, last, kLastValue.
void makeList(int n) {
  for (int value = 0; value < n - 1; ++value) {
    add_to_list(value, true);
  }
  add_to_list(kLastValue, true);
}

// No operation releases the whole list: the benchmark does it itself.
void releaseList() {
  while (head != nullptr) {
    list_node* node = head;
    head = node->next;
    std::free(node);
  }
  curr = nullptr;
}

// Each iteration adds a node after the last and takes it off again.
void BM_addAtEnd(benchmark::State& state) {
  makeList(bench::length(state));
  list_node* last = curr;
  for (auto _ : state) {
    list_node* added = add_to_list(7, true);
    last->next = nullptr;
    curr = last;
    std::free(added);
  }
  releaseList();
}

// Adds a node before the first and takes it off again.
void BM_addAtBeginning(benchmark::State& state) {
  makeList(bench::length(state));
  for (auto _ : state) {
    list_node* added = add_to_list(7, false);
    head = added->next;
    std::free(added);
  }
  releaseList();
}

// Finds the last value, with its predecessor.
void BM_search_in_list(benchmark::State& state) {
  makeList(bench::length(state));
  list_node* before = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search_in_list(kLastValue, &before));
  }
  releaseList();
}

// Deletes the last value (a walk over the whole list), then adds it at the
// end again, which takes constant time.
void BM_delete_from_list(benchmark::State& state) {
  makeList(bench::length(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(delete_from_list(kLastValue));
    add_to_list(kLastValue, true);
  }
  releaseList();
}

void BM_print_list(benchmark::State& state) {
  makeList(bench::length(state));
  for (auto _ : state) {
    print_list();
  }
  releaseList();
}

BENCHMARK(BM_addAtEnd)
    ->Name("tracechain/add_to_list/end")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_addAtBeginning)
    ->Name("tracechain/add_to_list/beginning")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_search_in_list)
    ->Name("tracechain/search_in_list")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_delete_from_list)
    ->Name("tracechain/delete_from_list")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_print_list)
    ->Name("tracechain/print_list")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);

}  // namespace
