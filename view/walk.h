// The walk of a program's list, whatever its node type: how a step reads
// the nodes, through next, as the program's own display does, and never
// writes to one. The history of the steps (history.h) drives it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "snapshot.h"

namespace listview {

// A list as the walk sees it, whatever its node type.
struct ListWalk {
  const void* first;
  // Follows next from `node` (not null) for as long as each node is the
  // one `expected` has at the same place; returns how many were, and puts
  // the node that followed the last of them (or `node`, when none was) in
  // `after`. It reads each node only once the node before has led to it.
  std::size_t (*follow)(const void* node, std::span<const Address> expected, const void** after);
  const void* (*next)(const void* node);
  void (*fields)(const void* describe, const void* node, std::size_t position,
                 std::vector<Field>& out);
  const void* describe;  // the program's Describe, handed back to fields
  std::size_t nodeSize;  // the bytes of a node
};

// A link the program names, by address.
struct NamedAddress {
  const char* name;  // the program's own text, which outlives the step
  Address target;
};

// Writes the display texts of one node into `fields`, as the program's own
// display writes them. `position` counts from 0 in the list.
template <typename N>
using Describe = void (*)(const N& node, std::size_t position, std::vector<Field>& fields);

template <typename N>
Address addressOf(const N* node) {
  return reinterpret_cast<Address>(node);
}

// The walk of the list from `first`, following next; `describe` must
// outlive the walk.
template <typename N>
ListWalk walkOf(const N* first, const Describe<N>& describe) {
  return ListWalk{
      first,
      [](const void* node, std::span<const Address> expected, const void** after) {
        *after = node;
        if (expected.empty() || addressOf(static_cast<const N*>(node)) != expected[0]) {
          return std::size_t{0};
        }
        // Each node is read at the address `expected` holds, which the
        // node before's next has just been found equal to: the same live
        // node, but its address does not wait for the read before it, so
        // the processor reads many nodes at once instead of one after
        // another.
        std::size_t count = 0;
        for (;;) {
          // NOLINTNEXTLINE(performance-no-int-to-ptr): a live node's address
          const auto* at = reinterpret_cast<const N*>(expected[count]);
          const N* next = at->next;
          ++count;
          if (count == expected.size() || addressOf(next) != expected[count]) {
            *after = next;
            return count;
          }
        }
      },
      [](const void* node) -> const void* { return static_cast<const N*>(node)->next; },
      [](const void* describer, const void* node, std::size_t position, std::vector<Field>& out) {
        (*static_cast<const Describe<N>*>(describer))(*static_cast<const N*>(node), position, out);
      },
      &describe,
      sizeof(N)};
}

}  // namespace listview
