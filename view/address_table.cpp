#include "address_table.h"

#include <algorithm>
#include <utility>

namespace listview {
namespace {

std::size_t home(Address address, std::size_t mask) {
  // Fibonacci hashing: addresses are aligned, so their low bits say little.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ULL) >>
                                  32) &
         mask;
}

void place(std::vector<Slot>& slots, const Slot& slot) {
  const std::size_t mask = slots.size() - 1;
  std::size_t at = home(slot.address, mask);
  while (slots[at].address != 0) {
    at = (at + 1) & mask;
  }
  slots[at] = slot;
}

}  // namespace

const std::uint32_t* find(const AddressTable& table, Address address) {
  if (table.slots.empty() || address == 0) {
    return nullptr;
  }
  const std::size_t mask = table.slots.size() - 1;
  for (std::size_t slot = home(address, mask);; slot = (slot + 1) & mask) {
    const Slot& seen = table.slots[slot];
    if (seen.address == address) {
      return &seen.record;
    }
    if (seen.address == 0) {
      return nullptr;
    }
  }
}

void insert(AddressTable& table, Address address, std::uint32_t record) {
  if (2 * (table.count + 1) > table.slots.size()) {
    std::vector<Slot> grown(std::max<std::size_t>(64, 2 * table.slots.size()));
    for (const Slot& slot : table.slots) {
      if (slot.address != 0) {
        place(grown, slot);
      }
    }
    table.slots = std::move(grown);
  }
  place(table.slots, Slot{address, record});
  ++table.count;
}

std::uint32_t erase(AddressTable& table, Address address) {
  std::vector<Slot>& slots = table.slots;
  const std::size_t mask = slots.size() - 1;
  std::size_t hole = home(address, mask);
  while (slots[hole].address != address) {
    hole = (hole + 1) & mask;
  }
  const std::uint32_t record = slots[hole].record;
  slots[hole] = Slot{};
  --table.count;
  // The slots after the hole that it kept from their home move back into it.
  for (std::size_t slot = (hole + 1) & mask; slots[slot].address != 0; slot = (slot + 1) & mask) {
    const std::size_t wanted = home(slots[slot].address, mask);
    // It may move back to the hole only if its home is not between the hole
    // and where it stands (cyclically).
    const bool stays =
        hole <= slot ? (hole < wanted && wanted <= slot) : (hole < wanted || wanted <= slot);
    if (!stays) {
      slots[hole] = slots[slot];
      slots[slot] = Slot{};
      hole = slot;
    }
  }
  return record;
}

}  // namespace listview
