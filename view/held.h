// What the program holds, told from its own blocks (heap.h): after a step's
// walk, which of the nodes that left the list it released and which it
// still holds with no link to them (unreachable), and, when it ends, the
// blocks it never released. Where the program's blocks are not known (a
// list in a test, say), a node that left the list counts as released, as
// the walk alone can say.
#pragma once

#include <cstddef>
#include <vector>

#include "heap.h"
#include "history.h"
#include "snapshot.h"

namespace listview {

struct Held {
  // The nodes held with no link to them, as they were last read.
  std::vector<Node> unreachable;
  std::size_t nodeSize = 0;  // the bytes of the list's node, from the last walk
  // Scratch, kept for its memory.
  std::vector<heap::Released> freed;
  std::vector<heap::Released> made;
  std::vector<Address> left;  // the nodes that left the list, sorted
};

// Sorts out the nodes `snapshot` (just taken of `list` with `history`)
// says left the list: those released since the step before stay released,
// those still held become unreachable, and so do the nodes made since then
// that no walk has met; a node released that never was in the list is
// released too. Does nothing where the blocks are not known.
void sortOut(Snapshot& snapshot, const ListWalk& list, const History& history, Held& held);

// The snapshot of what the program never released, when it ends: the nodes
// of the last list and the unreachable ones that are still held, as they
// were last read, and every block counted.
Snapshot leftAtExit(const History& history, const Held& held);

void forget(Held& held);

}  // namespace listview
