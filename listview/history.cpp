// The walk of one step and the table of the nodes it saw.
#include "history.h"

#include <algorithm>
#include <array>
#include <utility>

namespace listview {
namespace {

// A step that released a node marks it so while the released runs are
// followed; no real step number comes near it in a run.
constexpr std::uint32_t kReleasing = 0xFFFFFFFFU;

std::size_t home(Address address, std::size_t mask) {
  // Fibonacci hashing: addresses are aligned, so their low bits say little.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ULL) >>
                                  32) &
         mask;
}

Seen* find(History& history, Address address) {
  if (history.table.empty() || address == 0) {
    return nullptr;
  }
  const std::size_t mask = history.table.size() - 1;
  for (std::size_t slot = home(address, mask);; slot = (slot + 1) & mask) {
    Seen& seen = history.table[slot];
    if (seen.address == address) {
      return &seen;
    }
    if (seen.address == 0) {
      return nullptr;
    }
  }
}

void place(std::vector<Seen>& table, const Seen& seen) {
  const std::size_t mask = table.size() - 1;
  std::size_t slot = home(seen.address, mask);
  while (table[slot].address != 0) {
    slot = (slot + 1) & mask;
  }
  table[slot] = seen;
}

// Adds a node not in the table; the table stays at most half full.
Seen& insert(History& history, Address address) {
  if (2 * (history.count + 1) > history.table.size()) {
    std::vector<Seen> grown(history.table.empty() ? 64 : 2 * history.table.size());
    for (const Seen& seen : history.table) {
      if (seen.address != 0) {
        place(grown, seen);
      }
    }
    history.table = std::move(grown);
  }
  std::uint32_t fieldsAt = 0;
  if (history.unusedFields.empty()) {
    fieldsAt = static_cast<std::uint32_t>(history.fields.size());
    history.fields.emplace_back();
  } else {
    fieldsAt = history.unusedFields.back();
    history.unusedFields.pop_back();
  }
  Seen seen;
  seen.address = address;
  seen.fieldsAt = fieldsAt;
  place(history.table, seen);
  ++history.count;
  return *find(history, address);
}

// Takes a node out of the table, moving back the ones after it that its
// slot kept from their home.
void erase(History& history, Address address) {
  std::vector<Seen>& table = history.table;
  const std::size_t mask = table.size() - 1;
  std::size_t hole = home(address, mask);
  while (table[hole].address != address) {
    hole = (hole + 1) & mask;
  }
  history.fields[table[hole].fieldsAt].clear();
  history.unusedFields.push_back(table[hole].fieldsAt);
  table[hole] = Seen{};
  --history.count;
  for (std::size_t slot = (hole + 1) & mask; table[slot].address != 0; slot = (slot + 1) & mask) {
    const std::size_t wanted = home(table[slot].address, mask);
    // It may move back to the hole only if its home is not between the hole
    // and where it stands (cyclically).
    const bool stays =
        hole <= slot ? (hole < wanted && wanted <= slot) : (hole < wanted || wanted <= slot);
    if (!stays) {
      table[hole] = table[slot];
      table[slot] = Seen{};
      hole = slot;
    }
  }
}

// Copies one node into the snapshot, reading its fields afresh unless they
// were read at this step, and marking them changed when they differ from
// those read at the step before.
Node copyNode(const ListWalk& list, const void* node, History& history, Seen& seen, NodeMarks marks,
              std::uint32_t step) {
  Node copy;
  copy.address = seen.address;
  copy.next = seen.next;
  copy.position = seen.position;
  std::vector<Field>& kept = history.fields[seen.fieldsAt];
  if (seen.readStep != step) {
    list.fields(list.describe, node, seen.position, copy.fields);
    if (copy.fields != kept) {
      marks.changed = seen.readStep == step - 1;
      kept = copy.fields;
    }
    seen.readStep = step;
  } else {
    copy.fields = kept;
  }
  copy.marks = marks;
  return copy;
}

// A node of the list's last keptNodes, held until the walk knows the length.
struct Tail {
  const void* node = nullptr;
  NodeMarks marks;
};

// The nodes of the step before that this walk did not meet: the runs that
// start at the old first node, when it is gone, and at the old next of every
// node whose next changed. Returned in old list order, their fields copied
// for the first and last keptNodes, and taken out of the table.
void takeReleased(Snapshot& snapshot, History& history, const std::vector<Address>& starts,
                  std::uint32_t before) {
  struct Run {
    std::size_t position = 0;  // of its first node, in the old list
    std::vector<Address> addresses;
  };
  std::vector<Run> runs;
  for (Address start : starts) {
    Run run;
    for (Seen* seen = find(history, start); seen != nullptr && seen->step == before;
         seen = find(history, seen->next)) {
      if (run.addresses.empty()) {
        run.position = seen->position;
      }
      seen->step = kReleasing;
      run.addresses.push_back(seen->address);
    }
    if (!run.addresses.empty()) {
      runs.push_back(std::move(run));
    }
  }
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.position < b.position; });
  std::size_t total = 0;
  for (const Run& run : runs) {
    total += run.addresses.size();
  }
  snapshot.releasedCount = total;
  std::size_t index = 0;
  for (const Run& run : runs) {
    for (Address address : run.addresses) {
      const bool copied = index < keptNodes || index + keptNodes >= total;
      ++index;
      const Seen* seen = copied ? find(history, address) : nullptr;
      if (seen != nullptr) {
        Node node;
        node.address = address;
        node.next = seen->next;
        node.position = seen->position;
        node.fields = std::move(history.fields[seen->fieldsAt]);
        snapshot.released.push_back(std::move(node));
      }
    }
  }
  snapshot.releasedGapAt = std::min(total, keptNodes);
  for (const Run& run : runs) {
    for (Address address : run.addresses) {
      erase(history, address);
    }
  }
}

}  // namespace

Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links, History& history) {
  Snapshot snapshot;
  snapshot.step = history.step + 1;
  const auto step = static_cast<std::uint32_t>(snapshot.step);
  const auto before = static_cast<std::uint32_t>(history.step);
  const std::size_t countBefore = history.count;

  snapshot.nodes.reserve(2 * keptNodes);
  std::array<Tail, keptNodes> tail;  // a ring: position % keptNodes
  std::vector<Address> releasedStarts;
  std::size_t metAgain = 0;  // nodes of the step before met by this walk
  std::size_t position = 0;
  const void* node = list.first;
  while (node != nullptr && position < walkLimit) {
    const auto address = reinterpret_cast<Address>(node);
    const void* following = list.next(node);
    const auto next = reinterpret_cast<Address>(following);
    if (next != 0 && !history.table.empty()) {
      // The next node's slot is read next: start fetching it now, while
      // this one is looked up.
      __builtin_prefetch(&history.table[home(next, history.table.size() - 1)]);
    }
    Seen* seen = find(history, address);
    if (seen != nullptr && seen->step == step) {
      break;  // met before in this walk: the list runs in a cycle
    }
    NodeMarks marks;
    if (seen == nullptr) {
      seen = &insert(history, address);
      seen->position = static_cast<std::uint32_t>(position);
      // Read now: if the node is released in a later step from where its
      // fields are not copied, these are the texts it is drawn with.
      list.fields(list.describe, node, position, history.fields[seen->fieldsAt]);
      seen->readStep = step;
      marks.linked = true;
      ++snapshot.linkedCount;
    } else {
      ++metAgain;
      if (seen->next != next) {
        marks.rewired = true;
        ++snapshot.rewiredCount;
        releasedStarts.push_back(seen->next);
      }
    }
    seen->next = next;
    seen->position = static_cast<std::uint32_t>(position);
    seen->step = step;
    if (position < keptNodes) {
      snapshot.nodes.push_back(copyNode(list, node, history, *seen, marks, step));
    }
    tail[position % keptNodes] = Tail{node, marks};
    node = following;
    ++position;
  }
  snapshot.cut = node != nullptr;
  snapshot.length = position;
  snapshot.gapAt = snapshot.nodes.size();
  for (std::size_t at = std::max(keptNodes, position > keptNodes ? position - keptNodes : 0);
       at < position; ++at) {
    const Tail& kept = tail[at % keptNodes];
    Seen* seen = find(history, reinterpret_cast<Address>(kept.node));
    snapshot.nodes.push_back(copyNode(list, kept.node, history, *seen, kept.marks, step));
  }

  if (metAgain < countBefore) {
    Seen* oldFirst = find(history, history.first);
    if (oldFirst != nullptr && oldFirst->step == before) {
      releasedStarts.push_back(history.first);
    }
    takeReleased(snapshot, history, releasedStarts, before);
  }

  std::vector<NamedLink> named;
  named.reserve(links.size());
  for (const NamedAddress& link : links) {
    NamedLink out{link.name, link.target, noPosition, false};
    const Seen* seen = find(history, link.target);
    if (seen != nullptr && seen->step == step) {
      out.position = seen->position;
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
  history.first = reinterpret_cast<Address>(list.first);
  history.step = snapshot.step;
  return snapshot;
}

void forget(History& history) { history = History{}; }

}  // namespace listview
