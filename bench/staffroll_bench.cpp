// The employee list of staffroll: linking at either end takes constant time
// (the rear through the list's last link); every search walks from the front.
#include <cstdlib>

#include "console.h"
#include "employee_list.h"
#include "support.h"

namespace {

char* nameText(const char* text) {
  auto* buffer = static_cast<char*>(std::malloc(nameCapacity));
  if (buffer == nullptr) {
    std::abort();
  }
  console::copyText(buffer, nameCapacity, text);
  return buffer;
}

// An employee without name texts: the walks never look at names, and lists of
// bare nodes stay small enough for the figures to show the walk rather than
// the memory hierarchy. Only the employee that display writes has names.
EmployeeNode* makeNode(int id) {
  EmployeeNode* node = newNode(Employee{id, nullptr, nullptr, nullptr, 36, 1815.5F});
  if (node == nullptr) {
    std::abort();
  }
  return node;
}

EmployeeNode* makeNamedNode(int id) {
  EmployeeNode* node =
      newNode(Employee{id, nameText("Ada"), nameText("King"), nameText("Lovelace"), 36, 1815.5F});
  if (node == nullptr) {
    std::abort();
  }
  return node;
}

// A list of `n` employees with the ids 0 to n - 1, in that order; the last
// one has names.
EmployeeList makeList(int n) {
  EmployeeList list;
  initList(&list);
  for (int id = 0; id < n - 1; ++id) {
    insertRear(&list, makeNode(id));
  }
  insertRear(&list, makeNamedNode(n - 1));
  return list;
}

// Each iteration links one node before the first and takes it off again, so
// the list keeps its length.
void BM_insertFront(benchmark::State& state) {
  EmployeeList list = makeList(bench::length(state));
  EmployeeNode* node = makeNode(-1);
  for (auto _ : state) {
    insertFront(&list, node);
    benchmark::DoNotOptimize(list.front);
    list.front = node->next;
    node->next = nullptr;
  }
  releaseNames(&node->employee);
  std::free(node);
  clearList(&list);
}

// Links one node after the last and takes it off again.
void BM_insertRear(benchmark::State& state) {
  EmployeeList list = makeList(bench::length(state));
  EmployeeNode* last = list.rear;
  EmployeeNode* node = makeNode(-1);
  for (auto _ : state) {
    insertRear(&list, node);
    benchmark::DoNotOptimize(list.rear);
    last->next = nullptr;
    list.rear = last;
  }
  releaseNames(&node->employee);
  std::free(node);
  clearList(&list);
}

// Links one node after the last node, found by its id: the search walks the
// whole list. The node is taken off again.
void BM_insertNext(benchmark::State& state) {
  const int n = bench::length(state);
  EmployeeList list = makeList(n);
  EmployeeNode* last = list.rear;
  EmployeeNode* node = makeNode(-1);
  for (auto _ : state) {
    insertNext(&list, node, n - 1);
    benchmark::DoNotOptimize(list.rear);
    last->next = nullptr;
    list.rear = last;
  }
  releaseNames(&node->employee);
  std::free(node);
  clearList(&list);
}

// Deletes the last node (a walk over the whole list), then links a new node
// with its id at the rear, which takes constant time.
void BM_deleteNode(benchmark::State& state) {
  const int n = bench::length(state);
  EmployeeList list = makeList(n);
  for (auto _ : state) {
    deleteNode(&list, n - 1);
    insertRear(&list, makeNode(n - 1));
  }
  clearList(&list);
}

// Writes the fields of the last employee, found by a walk from the front.
void BM_display(benchmark::State& state) {
  const int n = bench::length(state);
  EmployeeList list = makeList(n);
  for (auto _ : state) {
    display(&list, n - 1);
  }
  clearList(&list);
}

// Writes every identifier.
void BM_displayIdList(benchmark::State& state) {
  EmployeeList list = makeList(bench::length(state));
  for (auto _ : state) {
    displayIdList(&list);
  }
  clearList(&list);
}

BENCHMARK(BM_insertFront)
    ->Name("staffroll/insertFront")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_insertRear)
    ->Name("staffroll/insertRear")
    ->Apply(bench::constantLengths)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_insertNext)
    ->Name("staffroll/insertNext")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_deleteNode)
    ->Name("staffroll/deleteNode")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_display)
    ->Name("staffroll/display")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_displayIdList)
    ->Name("staffroll/displayIdList")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);

}  // namespace
