// Taking a snapshot: one walk of the list, marked against what the walk of
// the step before saw. Between steps a History keeps, for every node of the
// list, its address, its next and its position, in a table found by address;
// so a step tells what it linked, rewired and released by looking each node
// up once as it walks, and finds the released nodes from the links it saw
// change, never by going through the whole list again.
//
// The History also keeps the field texts of every node, read once when the
// node is first seen and again whenever the node is among the copied ones:
// a node released from the middle of a long list is drawn from them. A
// field changed in place while its node was never copied is therefore
// drawn, if that node is then released, as it was last read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "snapshot.h"

namespace listview {

// A list as the walk sees it, whatever its node type.
struct ListWalk {
  const void* first;
  const void* (*next)(const void* node);
  void (*fields)(const void* describe, const void* node, std::size_t position,
                 std::vector<Field>& out);
  const void* describe;  // the program's Describe, handed back to fields
};

struct NamedAddress {
  const char* name;  // the program's own text, which outlives the step
  Address target;
};

// One node as the last walks saw it.
struct Seen {
  Address address = 0;  // 0: an empty slot of the table
  Address next = 0;
  std::uint32_t position = 0;
  std::uint32_t step = 0;      // the last step that walked it (steps counted mod 2^32)
  std::uint32_t fieldsAt = 0;  // its texts in History::fields
  std::uint32_t readStep = 0;  // the step those texts were read at
};

struct History {
  std::size_t step = 0;                     // the last step taken
  Address first = 0;                        // the list's first node at that step
  std::vector<Seen> table;                  // open addressing by address; its size a power of two
  std::size_t count = 0;                    // the nodes in it: those of the list at the last step
  std::vector<std::vector<Field>> fields;   // the texts of each node in the table
  std::vector<std::uint32_t> unusedFields;  // entries of `fields` free for reuse
  std::vector<NamedLink> links;             // the named links at the last step
};

// Walks the list once and returns its snapshot, marked against `history`,
// which it brings up to this step. When memory runs out (std::bad_alloc)
// the history is left half-made: forget it before the next capture.
Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links, History& history);

// Empties `history` and gives its memory back: the next capture counts
// every node as linked.
void forget(History& history);

}  // namespace listview
