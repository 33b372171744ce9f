// A table that finds a small number, a record, by a node's address: open
// addressing with linear probing, kept at most half full, so that a lookup
// costs a few comparisons however many nodes the list holds. The history of
// the steps (history.h) keeps each node's records under its address here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snapshot.h"

namespace listview {

// A slot of the table: a node's address and its record.
struct Slot {
  Address address = 0;  // 0: empty
  std::uint32_t record = 0;
};

struct AddressTable {
  std::vector<Slot> slots;  // none, or a power of two of them
  std::size_t count = 0;    // the addresses in it
};

// The record of `address`, or null when the table has none (never for the
// null address).
[[nodiscard]] const std::uint32_t* find(const AddressTable& table, Address address);

// Adds `address`, which is not in the table and not null, with `record`;
// the table grows to stay at most half full. Throws std::bad_alloc when
// memory runs out, leaving the table as it was.
void insert(AddressTable& table, Address address, std::uint32_t record);

// Takes `address`, which is in the table, out of it, and returns its record.
std::uint32_t erase(AddressTable& table, Address address);

}  // namespace listview
