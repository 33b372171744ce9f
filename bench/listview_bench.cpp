// What a step of the list view costs as the list grows: the walk of the
// list alone (as the program's own display walks it), the snapshot (the
// view's one walk, along the list as the step before left it), and the
// whole step drawn on an 80 by 24 terminal and as the page's SVG. A step's cost beyond its walk is
// the drawing's, which is bounded by what is drawn: the same for a list of a thousand nodes and of
// a hundred thousand.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw.h"
#include "history.h"
#include "support.h"
#include "svg.h"
#include "view.h"

namespace {

struct Entry {
  char name[20];
  int id;
  Entry* next;
};

void describeEntry(const Entry& entry, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({entry.name});
  fields.push_back({std::to_string(entry.id)});
}

const listview::Describe<Entry> describe = describeEntry;

// A list of `n` entries, each allocated on its own as the programs do.
struct List {
  Entry* head = nullptr;
  Entry* end = nullptr;
  explicit List(int n) {
    for (int i = 0; i < n; ++i) {
      auto* entry = static_cast<Entry*>(std::calloc(1, sizeof(Entry)));
      if (entry == nullptr) {
        std::abort();
      }
      std::snprintf(entry->name, sizeof entry->name, "name%07d", i);
      entry->id = i;
      (end == nullptr ? head : end->next) = entry;
      end = entry;
    }
  }
  ~List() {
    while (head != nullptr) {
      Entry* next = head->next;
      std::free(head);
      head = next;
    }
  }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
};

// The snapshot of a step as the view takes it: the texts of the nodes
// read when they are drawn, before the step ends.
listview::Snapshot capture(const List& list, listview::History& history) {
  listview::endStep(history);
  const listview::NamedAddress links[] = {{"head", listview::addressOf(list.head)},
                                          {"end", listview::addressOf(list.end)}};
  return listview::capture(listview::walkOf<Entry>(list.head, describe), links, history,
                           listview::FieldCopies::whenDrawn);
}

void lengths(benchmark::internal::Benchmark* family) { family->Arg(1000)->Arg(10000)->Arg(100000); }

// The program's own walk: every node, through next.
void BM_walk(benchmark::State& state) {
  const List list(bench::length(state));
  for (auto _ : state) {
    std::size_t count = 0;
    for (const Entry* entry = list.head; entry != nullptr; entry = entry->next) {
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
}

// The snapshot of a step that changed nothing.
void BM_snapshot(benchmark::State& state) {
  const List list(bench::length(state));
  listview::History history;
  capture(list, history);
  for (auto _ : state) {
    benchmark::DoNotOptimize(capture(list, history));
  }
}

listview::Style terminal() {
  listview::Style style;
  style.colour = true;
  return style;
}

// A step as --show takes it: the snapshot, laid out and drawn.
void BM_showStep(benchmark::State& state) {
  const List list(bench::length(state));
  listview::History history;
  capture(list, history);
  for (auto _ : state) {
    benchmark::DoNotOptimize(listview::draw(capture(list, history), terminal()));
  }
}

// A step as --record takes it: the snapshot and its SVG.
void BM_recordStep(benchmark::State& state) {
  const List list(bench::length(state));
  listview::History history;
  capture(list, history);
  listview::Buffer svg;
  for (auto _ : state) {
    listview::clear(svg);
    listview::drawSvg(svg, capture(list, history), listview::Detail::fields);
    benchmark::DoNotOptimize(svg.data);
  }
  listview::release(svg);
}

// Steps that change the list, drawn: a node appended at the end, then
// released again, in turn.
void BM_showChangingStep(benchmark::State& state) {
  List list(bench::length(state));
  listview::History history;
  capture(list, history);
  Entry extra{"zulu", -1, nullptr};
  Entry* const last = list.end;
  bool appended = false;
  for (auto _ : state) {
    last->next = appended ? nullptr : &extra;
    list.end = appended ? last : &extra;
    appended = !appended;
    benchmark::DoNotOptimize(listview::draw(capture(list, history), terminal()));
  }
  last->next = nullptr;
  list.end = last;
}

// The snapshots of steps that link a node and unlink it again in turn, at
// the front of the list or at its end: the walk, and bringing the order the
// history keeps up to the list it met.
void snapshotsChanging(benchmark::State& state, bool atFront) {
  List list(bench::length(state));
  listview::History history;
  capture(list, history);
  Entry extra{"zulu", -1, nullptr};
  Entry* const first = list.head;
  Entry* const last = list.end;
  bool linked = false;
  for (auto _ : state) {
    if (atFront) {
      extra.next = first;
      list.head = linked ? first : &extra;
    } else {
      last->next = linked ? nullptr : &extra;
      list.end = linked ? last : &extra;
    }
    linked = !linked;
    benchmark::DoNotOptimize(capture(list, history));
  }
  last->next = nullptr;
  list.head = first;
  list.end = last;
}

void BM_snapshotChangingFront(benchmark::State& state) { snapshotsChanging(state, true); }
void BM_snapshotChangingEnd(benchmark::State& state) { snapshotsChanging(state, false); }

BENCHMARK(BM_walk)->Name("listview/walk")->Apply(lengths);
BENCHMARK(BM_snapshot)->Name("listview/snapshot")->Apply(lengths);
BENCHMARK(BM_snapshotChangingFront)->Name("listview/snapshot, front changing")->Apply(lengths);
BENCHMARK(BM_snapshotChangingEnd)->Name("listview/snapshot, end changing")->Apply(lengths);
BENCHMARK(BM_showStep)->Name("listview/show step")->Apply(lengths);
BENCHMARK(BM_recordStep)->Name("listview/record step")->Apply(lengths);
BENCHMARK(BM_showChangingStep)->Name("listview/show step, changing")->Apply(lengths);

}  // namespace
