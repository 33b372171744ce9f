// The student list of studentbook: InsFront takes constant time; there is
// no tail link, so InsBack, InsPos, DelNode, SrchUpdate and Display walk
// from the first record.
#include <cstdlib>

#include "student_list.h"
#include "support.h"

namespace {

constexpr int kLastId = -1;

// A list of `n` records with the ids 0 to n - 2 and, last, kLastId.
StudNode* makeList(int n) {
  StudNode* start = InsFront(nullptr, kLastId, "last", 8);
  for (int id = n - 2; id >= 0; --id) {
    start = InsFront(start, id, "student", 1);
  }
  return start;
}

StudNode* recordAt(StudNode* start, int position) {
  for (int i = 1; i < position; ++i) {
    start = start->next;
  }
  return start;
}

// Each iteration inserts a record at the front and takes it off again.
void BM_InsFront(benchmark::State& state) {
  StudNode* start = makeList(bench::length(state));
  for (auto _ : state) {
    start = InsFront(start, 7, "front", 2);
    StudNode* added = start;
    start = added->next;
    std::free(added);
  }
  FreeList(start);
}

// Appends a record (a walk to the last one) and takes it off again.
void BM_InsBack(benchmark::State& state) {
  const int n = bench::length(state);
  StudNode* start = makeList(n);
  StudNode* last = recordAt(start, n);
  for (auto _ : state) {
    start = InsBack(start, 7, "back", 2);
    std::free(last->next);
    last->next = nullptr;
  }
  FreeList(start);
}

// Inserts a record at position n, before the last record, and takes it off
// again.
void BM_InsPos(benchmark::State& state) {
  const int n = bench::length(state);
  StudNode* start = makeList(n);
  StudNode* beforeLast = recordAt(start, n - 1);
  for (auto _ : state) {
    start = InsPos(start, 7, "middle", 2, n);
    StudNode* added = beforeLast->next;
    beforeLast->next = added->next;
    std::free(added);
  }
  FreeList(start);
}

// Deletes the last record (a walk over the whole list), then links a new
// last record directly behind its predecessor.
void BM_DelNode(benchmark::State& state) {
  const int n = bench::length(state);
  StudNode* start = makeList(n);
  StudNode* beforeLast = recordAt(start, n - 1);
  for (auto _ : state) {
    start = DelNode(start, kLastId);
    beforeLast->next = InsFront(nullptr, kLastId, "last", 8);
  }
  FreeList(start);
}

// Finds the last record and reads its new fields, the same as its old ones,
// from standard input.
void BM_SrchUpdate(benchmark::State& state) {
  StudNode* start = makeList(bench::length(state));
  bench::RepeatedInput input = bench::openRepeatedInput("-1 last 8\n", 1 << 16);
  for (auto _ : state) {
    bench::takeCopy(input, state);
    start = SrchUpdate(start, kLastId);
  }
  bench::closeRepeatedInput(input);
  FreeList(start);
}

void BM_Display(benchmark::State& state) {
  StudNode* start = makeList(bench::length(state));
  for (auto _ : state) {
    Display(start);
  }
  FreeList(start);
}

BENCHMARK(BM_InsFront)
    ->Name("studentbook/InsFront")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_InsBack)
    ->Name("studentbook/InsBack")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_InsPos)
    ->Name("studentbook/InsPos")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DelNode)
    ->Name("studentbook/DelNode")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SrchUpdate)
    ->Name("studentbook/SrchUpdate")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Display)
    ->Name("studentbook/Display")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);

}  // namespace
