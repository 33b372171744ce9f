// The walk of one step, along the list as the step before left it.
#include "history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace listview {
namespace {

// A step that released a node marks its record so while the released
// nodes are gathered; no real step number comes near it in a run.
constexpr std::uint32_t kReleasing = 0xFFFFFFFFU;

// Nodes fetched from the list at a time, ahead of what is done with them.
constexpr std::size_t kBatch = 128;

std::size_t home(Address address, std::size_t mask) {
  // Fibonacci hashing: addresses are aligned, so their low bits say little.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ULL) >>
                                  32) &
         mask;
}

// The record of the node at `address`, or null when the table has none.
const std::uint32_t* find(const History& history, Address address) {
  if (history.table.empty() || address == 0) {
    return nullptr;
  }
  const std::size_t mask = history.table.size() - 1;
  for (std::size_t slot = home(address, mask);; slot = (slot + 1) & mask) {
    const Slot& seen = history.table[slot];
    if (seen.address == address) {
      return &seen.record;
    }
    if (seen.address == 0) {
      return nullptr;
    }
  }
}

void place(std::vector<Slot>& table, const Slot& slot) {
  const std::size_t mask = table.size() - 1;
  std::size_t at = home(slot.address, mask);
  while (table[at].address != 0) {
    at = (at + 1) & mask;
  }
  table[at] = slot;
}

// Adds a node not in the table, with a fresh record; the table stays at
// most half full.
std::uint32_t insert(History& history, Address address) {
  if (2 * (history.count + 1) > history.table.size()) {
    std::vector<Slot> grown(std::max<std::size_t>(64, 2 * history.table.size()));
    for (const Slot& slot : history.table) {
      if (slot.address != 0) {
        place(grown, slot);
      }
    }
    history.table = std::move(grown);
  }
  std::uint32_t record = 0;
  if (history.unused.empty()) {
    record = static_cast<std::uint32_t>(history.seen.size());
    history.seen.emplace_back();
    history.marked.emplace_back();
    history.textCounts.push_back(0);
    history.texts.resize(history.texts.size() + history.textWidth);
  } else {
    record = history.unused.back();
    history.unused.pop_back();
    history.seen[record] = Seen{};
    history.marked[record] = Marked{};
  }
  place(history.table, Slot{address, record});
  ++history.count;
  return record;
}

// The texts kept for a record.
std::span<Field> textsOf(History& history, std::uint32_t record) {
  return std::span<Field>(history.texts)
      .subspan(record * history.textWidth, history.textCounts[record]);
}

// Keeps `read` as the texts of a record, making every record room for that
// many when no node had as many before.
void keepTexts(History& history, std::uint32_t record, const std::vector<Field>& read) {
  if (read.size() > history.textWidth) {
    const std::size_t width = read.size();
    std::vector<Field> wider(history.textCounts.size() * width);
    for (std::size_t at = 0; at < history.textCounts.size(); ++at) {
      const std::span<Field> kept = textsOf(history, static_cast<std::uint32_t>(at));
      std::move(kept.begin(), kept.end(), wider.begin() + static_cast<std::ptrdiff_t>(at * width));
    }
    history.texts = std::move(wider);
    history.textWidth = width;
  }
  const std::span<Field> room =
      std::span<Field>(history.texts).subspan(record * history.textWidth, history.textWidth);
  std::copy(read.begin(), read.end(), room.begin());
  for (std::size_t at = read.size(); at < history.textCounts[record]; ++at) {
    room[at] = Field{};
  }
  history.textCounts[record] = static_cast<std::uint32_t>(read.size());
}

// Takes a node out of the table and frees its record, moving back the
// slots after it that its slot kept from their home.
void erase(History& history, Address address) {
  std::vector<Slot>& table = history.table;
  const std::size_t mask = table.size() - 1;
  std::size_t hole = home(address, mask);
  while (table[hole].address != address) {
    hole = (hole + 1) & mask;
  }
  const std::uint32_t record = table[hole].record;
  for (Field& field : textsOf(history, record)) {
    field = Field{};
  }
  history.textCounts[record] = 0;
  history.unused.push_back(record);
  table[hole] = Slot{};
  --history.count;
  for (std::size_t slot = (hole + 1) & mask; table[slot].address != 0; slot = (slot + 1) & mask) {
    const std::size_t wanted = home(table[slot].address, mask);
    // It may move back to the hole only if its home is not between the hole
    // and where it stands (cyclically).
    const bool stays =
        hole <= slot ? (hole < wanted && wanted <= slot) : (hole < wanted || wanted <= slot);
    if (!stays) {
      table[hole] = table[slot];
      table[slot] = Slot{};
      hole = slot;
    }
  }
}

// The texts of a node of the list, read afresh unless they were read at
// this step, and marked changed when they differ from those read at the
// step before. What is read goes first to the scratch texts, so that the
// kept ones stay whole if the program's describe runs out of memory.
std::span<const Field> readFields(History& history, const ListWalk& list, Address address,
                                  std::uint32_t record, std::size_t position, std::uint32_t step) {
  Marked& marked = history.marked[record];
  if (marked.read != step) {
    history.scratch.clear();
    list.fields(list.describe,
                reinterpret_cast<const void*>(address),  // NOLINT(performance-no-int-to-ptr)
                position, history.scratch);
    const std::span<const Field> kept = textsOf(history, record);
    if (!std::equal(history.scratch.begin(), history.scratch.end(), kept.begin(), kept.end())) {
      if (marked.read == step - 1) {
        marked.changed = step;
      }
      keepTexts(history, record, history.scratch);
    }
    marked.read = step;
  }
  return textsOf(history, record);
}

// A node of the list as the snapshot holds it; its texts copied when asked.
Node heldNode(History& history, const ListWalk& list, std::size_t position, FieldCopies copies,
              std::uint32_t step) {
  const std::vector<Walked>& walked = history.walking;
  const Walked& here = walked[position];
  const Marked& marked = history.marked[here.record];
  Node node;
  node.address = here.address;
  node.next = position + 1 < walked.size() ? walked[position + 1].address : history.lastNext;
  node.position = position;
  node.marks.linked = marked.linked == step;
  node.marks.rewired = marked.rewired == step;
  const bool read = copies == FieldCopies::ends || position == 0 || position + 1 == walked.size();
  if (read) {
    const std::span<const Field> texts =
        readFields(history, list, here.address, here.record, position, step);
    node.marks.changed = marked.changed == step;
    if (copies == FieldCopies::ends) {
      node.fields.assign(texts.begin(), texts.end());
    }
  }
  return node;
}

// The nodes of the step before that this walk did not meet: the runs that
// start at the old first node, when it is gone, and at the old next of every
// node whose next changed, each run going on along the old order. (Where a
// cut walk led back into the list, that node was still in a run of its own
// or met.) Returned in old list order, the texts of the first and last
// keptNodes moved into the snapshot, and taken out of the table.
void takeReleased(Snapshot& snapshot, History& history, const std::vector<Address>& starts,
                  std::uint32_t before) {
  const std::vector<Walked>& old = history.order;
  std::vector<std::uint32_t> gone;  // their places in the old order
  for (const Address start : starts) {
    const std::uint32_t* found = find(history, start);
    if (found == nullptr || history.seen[*found].step != before) {
      continue;  // met by this walk, or taken already
    }
    for (std::size_t at = history.seen[*found].position;
         at < old.size() && history.seen[old[at].record].step == before; ++at) {
      history.seen[old[at].record].step = kReleasing;
      gone.push_back(static_cast<std::uint32_t>(at));
    }
  }
  std::sort(gone.begin(), gone.end());
  const std::size_t total = gone.size();
  snapshot.releasedCount = total;
  for (std::size_t index = 0; index < total; ++index) {
    if (index < keptNodes || index + keptNodes >= total) {
      const std::size_t at = gone[index];
      Node node;
      node.address = old[at].address;
      node.next = at + 1 < old.size() ? old[at + 1].address : history.lastNext;
      node.position = at;
      const std::span<Field> kept = textsOf(history, old[at].record);
      node.fields.assign(std::make_move_iterator(kept.begin()),
                         std::make_move_iterator(kept.end()));
      snapshot.released.push_back(std::move(node));
    }
  }
  snapshot.releasedGapAt = std::min(total, keptNodes);
  for (const std::uint32_t at : gone) {
    erase(history, old[at].address);
  }
}

}  // namespace

Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links, History& history,
                 FieldCopies copies) {
  history.drawing = false;
  Snapshot snapshot;
  snapshot.step = history.step + 1;
  const auto step = static_cast<std::uint32_t>(snapshot.step);
  const auto before = static_cast<std::uint32_t>(history.step);

  const std::vector<Walked>& old = history.order;
  const Walked* const oldOrder = old.data();
  const std::size_t oldCount = old.size();
  const Address oldLastNext = history.lastNext;
  // The old next of the node at `at` in the old order.
  const auto oldNextOf = [oldOrder, oldCount, oldLastNext](std::size_t at) {
    return at + 1 < oldCount ? oldOrder[at + 1].address : oldLastNext;
  };
  std::vector<Walked>& walked = history.walking;
  walked.clear();
  std::vector<Address> releasedStarts;
  std::size_t expected = 0;  // where in the old order the next node is looked for
  std::size_t metAgain = 0;  // nodes of the step before met by this walk
  // The node at `record` met again, followed by `next`, where its old next
  // was `oldNext`.
  const auto metAgainWith = [&](std::uint32_t record, Address next, Address oldNext) {
    if (next != oldNext) {
      history.marked[record].rewired = step;
      ++snapshot.rewiredCount;
      if (oldNext != 0) {
        releasedStarts.push_back(oldNext);
      }
    }
  };
  const void* batch[kBatch + 1];
  const void* node = list.first;
  bool cycle = false;
  while (node != nullptr && walked.size() < walkLimit) {
    const void* after = nullptr;
    const std::size_t count = list.follow(node, batch, std::min(kBatch, walkLimit - walked.size()),
                                          &after, std::span<const Walked>(old).subspan(expected));
    batch[count] = after;
    std::size_t done = 0;
    while (done < count) {
      // The nodes where the old order has them: each costs a comparison.
      // Only the nodes of the old order that this walk met stand before
      // `expected`, so these are met for the first time.
      const Walked* const from = oldOrder + expected;
      const std::size_t most = std::min(count - done, oldCount - expected);
      const auto at = static_cast<std::uint32_t>(walked.size());
      Seen* const seen = history.seen.data();
      std::size_t run = 0;
      while (run < most && from[run].address == reinterpret_cast<Address>(batch[done + run])) {
        seen[from[run].record] = Seen{step, at + static_cast<std::uint32_t>(run)};
        ++run;
      }
      if (run > 0) {
        walked.insert(walked.end(), from, from + run);
        expected += run;
        done += run;
        metAgain += run;
        // Within the run each next is the old one; the last may not be.
        metAgainWith(from[run - 1].record, reinterpret_cast<Address>(batch[done]),
                     oldNextOf(expected - 1));
      }
      if (done == count) {
        break;
      }
      // A node the old order has elsewhere, or not at all.
      const auto address = reinterpret_cast<Address>(batch[done]);
      const auto position = static_cast<std::uint32_t>(walked.size());
      const std::uint32_t* found = find(history, address);
      if (found != nullptr) {
        Seen& was = history.seen[*found];
        if (was.step == step) {
          cycle = true;  // met before in this walk: the list runs in a cycle
          break;
        }
        const std::uint32_t record = *found;
        ++metAgain;
        metAgainWith(record, reinterpret_cast<Address>(batch[done + 1]), oldNextOf(was.position));
        expected = std::max<std::size_t>(expected, was.position + 1);
        was = Seen{step, position};
        walked.push_back(Walked{address, record});
      } else {
        const std::uint32_t record = insert(history, address);
        history.seen[record] = Seen{step, position};
        history.marked[record].linked = step;
        ++snapshot.linkedCount;
        walked.push_back(Walked{address, record});
        // Read now: if the node is released in a later step from where its
        // fields were not read, these are the texts it is drawn with.
        history.scratch.clear();
        list.fields(list.describe, batch[done], position, history.scratch);
        keepTexts(history, record, history.scratch);
        history.marked[record].read = step;
      }
      ++done;
    }
    if (cycle) {
      node = batch[done];
      break;
    }
    node = after;
  }
  snapshot.cut = node != nullptr;
  snapshot.length = walked.size();
  if (metAgain < oldCount) {
    if (history.seen[old.front().record].step == before) {
      releasedStarts.push_back(old.front().address);
    }
    takeReleased(snapshot, history, releasedStarts, before);
  }
  history.lastNext = reinterpret_cast<Address>(node);

  const std::size_t length = walked.size();
  snapshot.nodes.reserve(std::min(length, 2 * keptNodes));
  snapshot.gapAt = std::min(length, keptNodes);
  for (std::size_t at = 0; at < length; ++at) {
    if (at == keptNodes && length > 2 * keptNodes) {
      at = length - keptNodes;  // the nodes between are not held
    }
    snapshot.nodes.push_back(heldNode(history, list, at, copies, step));
  }

  std::vector<NamedLink> named;
  named.reserve(links.size());
  for (const NamedAddress& link : links) {
    NamedLink out{link.name, link.target, noPosition, false};
    const std::uint32_t* found = find(history, link.target);
    if (found != nullptr && history.seen[*found].step == step) {
      out.position = history.seen[*found].position;
    }
    if (snapshot.step > 1) {
      const auto earlier =
          std::find_if(history.links.begin(), history.links.end(),
                       [&out](const NamedLink& other) { return other.name == out.name; });
      out.moved = earlier != history.links.end() && earlier->target != out.target;
    }
    named.push_back(std::move(out));
  }
  snapshot.links = named;
  history.links = std::move(named);
  std::swap(history.order, history.walking);
  history.step = snapshot.step;
  if (copies == FieldCopies::whenDrawn) {
    history.list = list;
    history.drawing = true;
    snapshot.live = &history;
  }
  return snapshot;
}

NodeFields fieldsOf(const Snapshot& snapshot, const Node& node) {
  History* history = snapshot.live;
  if (history == nullptr || !history->drawing || history->step != snapshot.step) {
    return {node.fields, node.marks.changed};
  }
  const std::uint32_t* found = find(*history, node.address);
  const auto step = static_cast<std::uint32_t>(snapshot.step);
  if (found == nullptr || history->seen[*found].step != step) {
    return {node.fields, node.marks.changed};
  }
  return {readFields(*history, history->list, node.address, *found, node.position, step),
          history->marked[*found].changed == step};
}

void endStep(History& history) { history.drawing = false; }

void forget(History& history) { history = History{}; }

}  // namespace listview
