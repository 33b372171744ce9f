// The list view: a program describes its node in a few lines and calls step
// at each point where its list may have changed; every consumer switched on
// (by the command line: the terminal view of --show, the recording of
// --record; or by a test) gets the snapshot of that step. With none switched on, step costs one
// test.
//
//   void describe(const namenode& node, std::size_t, std::vector<listview::Field>& fields) {
//     fields.push_back({node.name});
//     fields.push_back({std::to_string(node.id)});
//   }
//   ...
//   listview::step("add()", head, {{"head", head}, {"end", end}}, describe);
//
// The walk reads the list as the program's own display does, through next,
// once per step, and never writes to a node.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include "consumer.h"
#include "snapshot.h"
#include "walk.h"

namespace listview {

// Switches a consumer on. switchOn (settings.h) does this for the ones the
// command line asks for; tests may do it directly. Needs no memory; beyond mostConsumers a
// consumer is not switched on.
void addConsumer(Consumer consumer);

// Whether any consumer is on.
[[nodiscard]] bool active();

// A link the program names, and the node it holds (null allowed).
template <typename N>
struct Named {
  const char* name;
  const N* target;
};

// The most named links a step passes on (the programs name at most three).
inline constexpr std::size_t mostNamedLinks = 8;

// Takes the snapshot of one step and hands it to every consumer.
//
// The snapshot, the drawing and the page are built in std::string and
// std::vector, which throw std::bad_alloc when memory runs out. That is the
// one exception the suite meets, and this is the one place it is caught, so
// it never reaches the program: running out while the snapshot is taken
// switches every consumer off, running out inside one consumer switches that
// one off (see Consumer::outOfMemory), and the program goes on exactly as it
// would without them. A consumer is written so that its state, when it stops,
// is never half-made where anyone can see it: the terminal view writes only a
// whole drawing, the recording renames only a whole page over the last one.
void stepWalk(const char* caption, const ListWalk& list, std::span<const NamedAddress> links);

// One step point: the list from `first`, following next.
template <typename N>
void step(const char* caption, const N* first, std::initializer_list<Named<N>> links,
          Describe<N> describe) {
  if (!active()) {
    return;
  }
  // Kept on the stack: a step point allocates nothing outside stepWalk.
  NamedAddress named[mostNamedLinks] = {};
  std::size_t count = 0;
  for (const Named<N>& link : links) {
    if (count < mostNamedLinks) {
      named[count++] = {link.name, addressOf(link.target)};
    }
  }
  stepWalk(caption, walkOf(first, describe), std::span<const NamedAddress>(named, count));
}

// A link watched between reads (see watch), whatever its node type.
struct WatchedLink {
  const char* caption;
  const char* name;
  const void* place;                         // where the program keeps the link
  const void* (*target)(const void* place);  // the node the link holds now
  ListWalk walk;                             // its first node set at each step
};

// Starts watching; see watch.
void watchWalk(const WatchedLink& link);

// Watches the link the program keeps at `link`, for list code that changes
// the list and reads standard input within one call (a loop that pushes each
// number it reads): before each read of standard input, when the link holds
// another node than at the last look, a step named `caption` is taken of the
// list from it, with the link drawn as `name`. Only the link is compared, so
// a change that leaves it where it was (one beyond the first node) is not
// seen; a push always is. Replaces any link watched before.
template <typename N>
void watch(const char* caption, N* const* link, const char* name, Describe<N> describe) {
  if (!active()) {
    return;
  }
  static Describe<N> kept;  // the walk holds a pointer to it
  kept = describe;
  watchWalk(
      WatchedLink{caption, name, link,
                  [](const void* place) -> const void* { return *static_cast<N* const*>(place); },
                  walkOf<N>(nullptr, kept)});
}

// Takes the step of a change to the watched link not yet drawn, then stops
// watching. Does nothing when nothing is watched.
void unwatch();

}  // namespace listview
