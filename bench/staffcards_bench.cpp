// The employee card list of staffcards: insert pushes a card in front in
// constant time; deleteNode, search and display walk from the first card.
#include <cstdlib>

#include "card_list.h"
#include "support.h"

namespace {

constexpr int kOldest = -1;

// A list of `n` cards, the newest with number n - 2 and the oldest, last,
// with kOldest.
EmpNode* makeList(int n) {
  EmpNode* head = insert(nullptr, kOldest, "Grace Hopper", "Rear Admiral");
  for (int number = 0; number < n - 1; ++number) {
    head = insert(head, number, "Alan Turing", "Mathematician");
  }
  return head;
}

EmpNode* cardBeforeLast(EmpNode* head) {
  while (head->next->next != nullptr) {
    head = head->next;
  }
  return head;
}

// Each iteration pushes a card and takes it off again.
void BM_insert(benchmark::State& state) {
  EmpNode* head = makeList(bench::length(state));
  for (auto _ : state) {
    head = insert(head, 7, "Ada Lovelace", "Analyst");
    EmpNode* added = head;
    head = added->next;
    std::free(added);
  }
  releaseList(head);
}

// Deletes the oldest card, the last one (a walk over the whole list), then
// links a new last card directly behind its predecessor.
void BM_deleteNode(benchmark::State& state) {
  EmpNode* head = makeList(bench::length(state));
  EmpNode* beforeLast = cardBeforeLast(head);
  for (auto _ : state) {
    head = deleteNode(head, kOldest);
    beforeLast->next = insert(nullptr, kOldest, "Grace Hopper", "Rear Admiral");
  }
  releaseList(head);
}

// Finds and writes the oldest card.
void BM_search(benchmark::State& state) {
  EmpNode* head = makeList(bench::length(state));
  for (auto _ : state) {
    search(head, kOldest);
  }
  releaseList(head);
}

void BM_display(benchmark::State& state) {
  EmpNode* head = makeList(bench::length(state));
  for (auto _ : state) {
    display(head);
  }
  releaseList(head);
}

BENCHMARK(BM_insert)
    ->Name("staffcards/insert")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_deleteNode)
    ->Name("staffcards/deleteNode")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_search)
    ->Name("staffcards/search")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_display)
    ->Name("staffcards/display")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);

}  // namespace
