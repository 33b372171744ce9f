#include "heap.h"

#include <algorithm>
#include <new>

#include "address_table.h"
#include "move_log.h"

namespace listview::heap {

bool notingNow = false;

namespace {

struct Record {
  Address address = 0;
  std::size_t size = 0;
  std::uint64_t made = 0;  // the order of its making
};

struct Heap {
  bool ranOut = false;
  AddressTable table;           // the record of each live block
  std::vector<Record> records;  // live ones, and free ones
  std::vector<std::uint32_t> unused;
  std::uint64_t madeSoFar = 0;
  std::vector<Released> released;  // since the last takeReleased
  std::vector<Record> made;        // since the last takeMade
  Totals totals;
};

Heap heap;

// Takes a live block out of the table; returns its size.
std::size_t forgetBlock(Address address) {
  const std::uint32_t record = erase(heap.table, address);
  const std::size_t size = heap.records[record].size;
  heap.records[record] = Record{};
  heap.unused.push_back(record);  // room was made with the record
  --heap.totals.blocks;
  heap.totals.bytes -= size;
  return size;
}

// Memory ran out while noting: what is noted is no longer the whole truth.
void giveUp() {
  forget();
  heap.ranOut = true;
}

}  // namespace

void start() { notingNow = !heap.ranOut; }

bool noting() { return notingNow; }

bool ranOut() { return heap.ranOut; }

void noteMade(Address address, std::size_t size) {
  if (!notingNow || address == 0) {
    return;
  }
  if (find(heap.table, address) != nullptr) {
    forgetBlock(address);  // released where no call was seen: this is a new one
  }
  try {
    std::uint32_t record = 0;
    if (heap.unused.empty()) {
      record = static_cast<std::uint32_t>(heap.records.size());
      heap.records.emplace_back();
      heap.unused.reserve(heap.records.size());  // so that releasing never allocates
    } else {
      record = heap.unused.back();
      heap.unused.pop_back();
    }
    heap.records[record] = Record{address, size, ++heap.madeSoFar};
    insert(heap.table, address, record);
    heap.made.push_back(heap.records[record]);
  } catch (const std::bad_alloc&) {
    giveUp();
    return;
  }
  ++heap.totals.blocks;
  heap.totals.bytes += size;
  moves::noteMade(address);
}

void noteReleased(Address address) {
  if (!notingNow || address == 0) {
    return;
  }
  if (find(heap.table, address) == nullptr) {
    return;  // made before noting began
  }
  const std::size_t size = forgetBlock(address);
  try {
    heap.released.push_back(Released{address, size});
  } catch (const std::bad_alloc&) {
    giveUp();
  }
  moves::noteReleased(address);
}

std::size_t sizeOf(Address address) {
  const std::uint32_t* record = find(heap.table, address);
  return record != nullptr ? heap.records[*record].size : 0;
}

void takeReleased(std::vector<Released>& out) {
  out.assign(heap.released.begin(), heap.released.end());
  heap.released.clear();
}

void takeMade(std::vector<Released>& out) {
  out.clear();
  for (const Record& made : heap.made) {
    const std::uint32_t* record = find(heap.table, made.address);
    // Still live, and the same block (not one made since at its address).
    if (record != nullptr && heap.records[*record].made == made.made) {
      out.push_back(Released{made.address, made.size});
    }
  }
  heap.made.clear();
}

std::vector<Released> live() {
  std::vector<Record> records;
  for (const Record& record : heap.records) {
    if (record.address != 0) {
      records.push_back(record);
    }
  }
  std::sort(records.begin(), records.end(),
            [](const Record& a, const Record& b) { return a.made < b.made; });
  std::vector<Released> blocks;
  blocks.reserve(records.size());
  for (const Record& record : records) {
    blocks.push_back(Released{record.address, record.size});
  }
  return blocks;
}

Totals totals() { return heap.totals; }

void forget() {
  notingNow = false;
  const bool ranOut = heap.ranOut;
  heap = Heap{};
  heap.ranOut = ranOut;
}

}  // namespace listview::heap
