// The blocks the program holds: every block its own malloc and calloc made
// and its free released, noted as they happen (the build routes a program's
// calls here, heap_calls.h). The steps tell from it what the list cannot
// say: whether a node that left the list was released or is still held,
// where no link reaches it, and what is left when the program ends.
//
// Noting a block costs a test when no consumer is on, and a table entry
// when one is; when memory for the table runs out, noting stops and the
// view is switched off at its next step, the program going on as without
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snapshot.h"

namespace listview::heap {

// A block that was released, and its size.
struct Released {
  Address address = 0;
  std::size_t size = 0;
};

// Whether blocks are being noted; heap_calls.h reads it at every call.
extern bool notingNow;

// Starts noting, when the first consumer is switched on: the programs
// switch them on before they allocate anything, so every block they hold
// is known from then on.
void start();

// Whether blocks are being noted.
[[nodiscard]] bool noting();

// Notes a block made by malloc or calloc, and one released by free, by its
// address. A null block notes nothing.
void noteMade(Address address, std::size_t size);
void noteReleased(Address address);

// Whether memory ran out while noting: the view is to be switched off.
[[nodiscard]] bool ranOut();

// The size of the live block at `address`, or 0 when there is none (never
// made, or released).
[[nodiscard]] std::size_t sizeOf(Address address);

// The blocks released since the last call, in the order of their release.
// The vector keeps its memory from one call to the next.
void takeReleased(std::vector<Released>& out);

// The blocks made since the last call that are still live, in the order
// they were made.
void takeMade(std::vector<Released>& out);

// Every live block, in the order they were made.
std::vector<Released> live();

// The live blocks and their bytes.
struct Totals {
  std::size_t blocks = 0;
  std::size_t bytes = 0;
};
[[nodiscard]] Totals totals();

// Forgets every block and stops noting, giving the table's memory back.
void forget();

}  // namespace listview::heap
