// The name list of namebook: add takes constant time through end; insertnode,
// searchname and deletenode walk from head, and printlist and deletelist
// visit every node.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "name_list.h"
#include "support.h"

namespace {

// The name of entry i; in ascending byte order with i.
void nameOf(int i, char (&name)[namecapacity]) { std::snprintf(name, sizeof name, "name%07d", i); }

namenode* makeNode(const char* name, int id) {
  namenode* node = initnode(name, id);
  if (node == nullptr) {
    std::abort();
  }
  return node;
}

// Fills the list with `n` entries in ascending order of name.
void makeList(int n) {
  char name[namecapacity];
  for (int i = 0; i < n; ++i) {
    nameOf(i, name);
    add(makeNode(name, i));
  }
}

// Takes the last node off the list, which ends again at `last`.
void dropLast(namenode* last) {
  last->next = nullptr;
  end = last;
}

// Each iteration appends a node and takes it off again.
void BM_add(benchmark::State& state) {
  makeList(bench::length(state));
  namenode* last = end;
  namenode* node = makeNode("zulu", 1);
  for (auto _ : state) {
    add(node);
    benchmark::DoNotOptimize(end);
    dropLast(last);
  }
  std::free(node);
  deletelist(head);
}

// Inserts a name greater than every other, so the walk goes to the end,
// and takes it off again.
void BM_insertnode(benchmark::State& state) {
  makeList(bench::length(state));
  namenode* last = end;
  namenode* node = makeNode("zulu", 1);
  for (auto _ : state) {
    insertnode(node);
    benchmark::DoNotOptimize(end);
    dropLast(last);
  }
  std::free(node);
  deletelist(head);
}

// The yardstick for insertnode: the single walk a C programmer writes,
// through a pointer to the link to change, on the same list and the same
// name. The report gives insertnode's time as a ratio to it.
void insertByLink(namenode* newnode) {
  namenode** link = &head;
  while (*link != nullptr && std::strcmp((*link)->name, newnode->name) < 0) {
    link = &(*link)->next;
  }
  newnode->next = *link;
  *link = newnode;
  if (newnode->next == nullptr) {
    end = newnode;
  }
}

void BM_insertByLink(benchmark::State& state) {
  makeList(bench::length(state));
  namenode* last = end;
  namenode* node = makeNode("zulu", 1);
  for (auto _ : state) {
    insertByLink(node);
    benchmark::DoNotOptimize(end);
    dropLast(last);
  }
  std::free(node);
  // The analyser cannot tell that zulu sorts after every name, so that the
  // node always went last and dropLast took it off again.
  deletelist(head);  // NOLINT(clang-analyzer-unix.Malloc)
}

// Finds the last name.
void BM_searchname(benchmark::State& state) {
  const int n = bench::length(state);
  makeList(n);
  char name[namecapacity];
  nameOf(n - 1, name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(searchname(head, name));
  }
  deletelist(head);
}

// Deletes the last node (a walk to its predecessor), then appends a new one
// in its place.
void BM_deletenode(benchmark::State& state) {
  const int n = bench::length(state);
  makeList(n);
  char name[namecapacity];
  nameOf(n - 1, name);
  for (auto _ : state) {
    deletenode(end);
    add(makeNode(name, n - 1));
  }
  deletelist(head);
}

void BM_printlist(benchmark::State& state) {
  makeList(bench::length(state));
  for (auto _ : state) {
    printlist(head);
  }
  deletelist(head);
}

// Releases the whole list, built again before each call; only the release
// is timed.
void BM_deletelist(benchmark::State& state) {
  const int n = bench::length(state);
  for (auto _ : state) {
    makeList(n);
    const bench::Clock::time_point start = bench::Clock::now();
    deletelist(head);
    bench::setIterationTime(state, start);
  }
}

BENCHMARK(BM_add)->Name("namebook/add")->Apply(bench::constantLengths)->Complexity(benchmark::o1);
BENCHMARK(BM_insertnode)
    ->Name("namebook/insertnode")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_insertByLink)
    ->Name("namebook/insertnode (C baseline)")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_searchname)
    ->Name("namebook/searchname")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_deletenode)
    ->Name("namebook/deletenode")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_printlist)
    ->Name("namebook/printlist")
    ->Apply(bench::walkLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_deletelist)
    ->Name("namebook/deletelist")
    ->Apply(bench::walkLengths)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

}  // namespace
