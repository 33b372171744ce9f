// The walk of one step, along the list as the step before left it.
#include "history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace listview {
namespace {

// Adds a node not in the table, with a fresh record.
std::uint32_t addNode(History& history, Address address) {
  std::uint32_t record = 0;
  if (history.unused.empty()) {
    record = static_cast<std::uint32_t>(history.marked.size());
    history.marked.emplace_back();
    history.textCounts.push_back(0);
    history.texts.resize(history.texts.size() + history.textWidth);
  } else {
    record = history.unused.back();
    history.unused.pop_back();
    history.marked[record] = Marked{};
  }
  insert(history.table, address, record);
  return record;
}

// The record of a node of the old order or of this walk, which the table
// always holds.
std::uint32_t recordOf(const History& history, Address address) {
  const std::uint32_t* found = find(history.table, address);
  return found != nullptr ? *found : 0;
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

// Takes a node out of the table and frees its record.
void dropNode(History& history, Address address) {
  const std::uint32_t record = erase(history.table, address);
  for (Field& field : textsOf(history, record)) {
    field = Field{};
  }
  history.textCounts[record] = 0;
  history.unused.push_back(record);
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
  const std::span<const Address> walked = history.order.addresses();
  Node node;
  node.address = walked[position];
  node.next = position + 1 < walked.size() ? walked[position + 1] : history.lastNext;
  node.position = position;
  const bool read = copies == FieldCopies::ends || position == 0 || position + 1 == walked.size();
  if (read) {
    const std::uint32_t record = recordOf(history, node.address);
    const std::span<const Field> texts =
        readFields(history, list, node.address, record, position, step);
    node.marks.changed = history.marked[record].changed == step;
    if (copies == FieldCopies::ends) {
      node.fields.assign(texts.begin(), texts.end());
    }
  }
  return node;
}

// How many places from the expected one a node met elsewhere is looked for
// at first: a node just moved is usually close by.
constexpr std::size_t kLookedAtFirst = 8;

// Where a record stood in the old order, the node being in it. A few
// places from `expected` are looked at first; only past them is every
// place of the old order written down, once a step.
std::size_t oldPlace(History& history, Address address, std::uint32_t record, std::size_t expected,
                     std::uint32_t step) {
  const std::span<const Address> old = history.order.addresses();
  for (std::size_t at = expected; at < old.size() && at < expected + kLookedAtFirst; ++at) {
    if (old[at] == address) {
      return at;
    }
  }
  if (history.placesAt != step) {
    history.places.resize(history.marked.size());
    for (std::size_t at = 0; at < old.size(); ++at) {
      // A node released by this step has no record any more.
      if (const std::uint32_t* kept = find(history.table, old[at]); kept != nullptr) {
        history.places[*kept] = static_cast<std::uint32_t>(at);
      }
    }
    history.placesAt = step;
  }
  return history.places[record];
}

// Whether the walk passed over this place of the old order (so met its
// node only if it found it elsewhere).
bool passedOver(const History& history, std::size_t at) {
  const auto after =
      std::upper_bound(history.passed.begin(), history.passed.end(), at,
                       [](std::size_t place, const std::pair<std::size_t, std::size_t>& stretch) {
                         return place < stretch.first;
                       });
  return after != history.passed.begin() && at < std::prev(after)->second;
}

// The nodes of the old order this walk did not meet: those of the
// stretches it passed over that it never found elsewhere, and those after
// the last it met. Returned in old list order, the texts of the first and
// last keptNodes moved into the snapshot, and taken out of the table.
void takeReleased(Snapshot& snapshot, History& history, std::size_t expected, std::uint32_t step) {
  const std::span<const Address> old = history.order.addresses();
  history.passed.emplace_back(expected, old.size());
  std::vector<std::uint32_t> gone;  // their places in the old order
  for (const auto& [from, to] : history.passed) {
    for (std::size_t at = from; at < to; ++at) {
      if (history.marked[recordOf(history, old[at])].found != step) {
        gone.push_back(static_cast<std::uint32_t>(at));
      }
    }
  }
  const std::size_t total = gone.size();
  snapshot.releasedCount = total;
  for (const std::uint32_t at : gone) {
    history.left.push_back(old[at]);
  }
  for (std::size_t index = 0; index < total; ++index) {
    if (index < keptNodes || index + keptNodes >= total) {
      const std::size_t at = gone[index];
      Node node;
      node.address = old[at];
      node.next = at + 1 < old.size() ? old[at + 1] : history.lastNext;
      node.position = at;
      const std::span<Field> kept = textsOf(history, recordOf(history, old[at]));
      node.fields.assign(std::make_move_iterator(kept.begin()),
                         std::make_move_iterator(kept.end()));
      snapshot.released.push_back(std::move(node));
    }
  }
  snapshot.releasedGapAt = std::min(total, keptNodes);
  for (const std::uint32_t at : gone) {
    dropNode(history, old[at]);
  }
}

// The ends of the list a walk met.
struct Ends {
  Address first = 0;
  Address last = 0;
  std::size_t length = 0;
};

// Where a named link's node stands in the list this walk met (`ends`), or
// noPosition, the old order still as the step before left it. `before` is
// the link of that name at the step before, if any.
std::size_t positionOf(History& history, const Ends& ends, Address target, const NamedLink* before,
                       std::uint32_t step) {
  if (target == 0 || ends.length == 0) {
    return noPosition;
  }
  if (ends.first == target) {
    return 0;
  }
  if (ends.last == target) {
    return ends.length - 1;
  }
  const std::uint32_t* found = find(history.table, target);
  if (found == nullptr) {
    return noPosition;  // not in the list, or released
  }
  const Marked& marked = history.marked[*found];
  if (marked.found == step) {
    return marked.foundAt;
  }
  // Met where the old order had it: in one of the runs.
  const std::size_t old =
      before != nullptr && before->target == target && before->position != noPosition
          ? before->position
          : oldPlace(history, target, *found, history.order.count, step);
  const auto after =
      std::upper_bound(history.runs.begin(), history.runs.end(), old,
                       [](std::size_t place, const Run& run) { return place < run.from; });
  if (after == history.runs.begin()) {
    return noPosition;
  }
  const Run& run = *std::prev(after);
  return old < run.from + run.count ? run.to + (old - run.from) : noPosition;
}

// Brings the order from the old list to the one this walk met, `length`
// nodes: the runs it met along the old order, and the nodes it met
// elsewhere (`met`) in the places between them. The longest run stays
// where it is in memory, the first address moving to make it stand at its
// new place; what comes before and after it is written around it, once
// it has all been gathered, since it may stand where they go. Room is
// made anew, as much free on each side as the list holds, when the order
// would not fit where it is.
void takeNewOrder(History& history, std::size_t length) {
  const std::vector<Run>& runs = history.runs;
  Order& order = history.order;
  const std::vector<Run>::const_iterator kept = std::max_element(
      runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.count < b.count; });
  const Run stays = kept == runs.end() ? Run{0, 0, 0} : *kept;
  if (stays.count == order.count && stays.count == length && stays.from == stays.to) {
    return;  // the list as it was
  }
  // The rest, in new order: the other runs from the old order, and the
  // nodes met elsewhere in the places around them (all of them when no
  // run is gathered).
  std::span<const Address> around(history.met);
  const bool gather = runs.size() > 1;
  if (gather) {
    const std::span<const Address> old = order.addresses();
    std::vector<Address>& written = history.middle;
    written.clear();
    written.reserve(length - stays.count);
    const auto met = [&history](std::size_t from, std::size_t to) {
      return std::span<const Address>(history.met).subspan(from, to - from);
    };
    std::size_t position = 0;
    std::size_t metAt = 0;
    for (const Run& run : runs) {
      const std::span<const Address> before = met(metAt, metAt + run.to - position);
      written.insert(written.end(), before.begin(), before.end());
      metAt += run.to - position;
      if (&run != &*kept) {
        const std::span<const Address> moved = old.subspan(run.from, run.count);
        written.insert(written.end(), moved.begin(), moved.end());
      }
      position = run.to + run.count;
    }
    const std::span<const Address> after = met(metAt, history.met.size());
    written.insert(written.end(), after.begin(), after.end());
    around = written;
  }
  // Where the first address goes, for the run kept to stay where it is.
  const std::size_t from = order.begin + stays.from;
  if (from < stays.to || from - stays.to + length > order.slots.size()) {
    std::vector<Address> grown(3 * length);
    const std::span<const Address> run = order.addresses().subspan(stays.from, stays.count);
    std::copy(run.begin(), run.end(),
              grown.begin() + static_cast<std::ptrdiff_t>(length + stays.to));
    order.slots = std::move(grown);
    order.begin = length;
  } else {
    order.begin = from - stays.to;
  }
  order.count = length;
  Address* const first = order.slots.data() + order.begin;
  std::copy_n(around.begin(), stays.to, first);
  std::copy(around.begin() + static_cast<std::ptrdiff_t>(stays.to), around.end(),
            first + stays.to + stays.count);
}

}  // namespace

Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links, History& history,
                 FieldCopies copies) {
  history.drawing = false;
  Snapshot snapshot;
  snapshot.step = history.step + 1;
  const auto step = static_cast<std::uint32_t>(snapshot.step);

  const std::span<const Address> old = history.order.addresses();
  const std::size_t oldCount = old.size();
  const Address oldLastNext = history.lastNext;
  // The old next of the node at `at` in the old order.
  const auto oldNextOf = [&old, oldCount, oldLastNext](std::size_t at) {
    return at + 1 < oldCount ? old[at + 1] : oldLastNext;
  };
  std::vector<Address>& met = history.met;
  met.clear();
  history.runs.clear();
  history.passed.clear();
  history.left.clear();
  std::size_t expected = 0;  // the place in the old order the next node is looked for at
  std::size_t metAgain = 0;  // nodes of the old order met by this walk
  Ends ends;                 // of the list met so far
  // A node of the old order met again, followed by `next`, where its old
  // next was `oldNext`.
  history.linkedAt.clear();
  history.rewiredAt.clear();
  const auto metAgainWith = [&](std::size_t position, Address next, Address oldNext) {
    ++metAgain;
    if (next != oldNext) {
      history.rewiredAt.push_back(position);
    }
  };
  const void* node = list.first;
  while (node != nullptr && ends.length < walkLimit) {
    // The nodes just where the old order has them: each costs a comparison,
    // in the program's own loop. Only the places of the old order that this
    // walk met or passed over stand before `expected`, so these are met for
    // the first time.
    const std::size_t most = std::min(oldCount - expected, walkLimit - ends.length);
    const void* after = node;
    const std::size_t run =
        most == 0
            ? 0
            : list.follow(node, std::span<const Address>(old).subspan(expected, most), &after);
    if (run > 0) {
      history.runs.push_back(Run{expected, ends.length, run});
      ends.length += run;
      expected += run;
      ends.last = old[expected - 1];
      metAgain += run - 1;
      // Within the run each next is the old one; the last may not be.
      metAgainWith(ends.length - 1, reinterpret_cast<Address>(after), oldNextOf(expected - 1));
      node = after;
      if (node == nullptr || ends.length == walkLimit) {
        break;
      }
    }
    // A node the old order has elsewhere, or not at all.
    const auto address = reinterpret_cast<Address>(node);
    const void* following = list.next(node);
    const auto position = static_cast<std::uint32_t>(ends.length);
    std::uint32_t record = 0;
    if (const std::uint32_t* found = find(history.table, address); found != nullptr) {
      record = *found;
      if (history.marked[record].found == step) {
        break;  // found before in this walk: the list runs in a cycle
      }
      const std::size_t at = oldPlace(history, address, record, expected, step);
      if (at < expected && !passedOver(history, at)) {
        break;  // met before along the old order: a cycle again
      }
      metAgainWith(position, reinterpret_cast<Address>(following), oldNextOf(at));
      if (at >= expected) {
        if (at > expected) {
          history.passed.emplace_back(expected, at);
        }
        expected = at + 1;
      }
    } else {
      record = addNode(history, address);
      history.linkedAt.push_back(position);
      // Read now: if the node is released in a later step from where its
      // fields were not read, these are the texts it is drawn with.
      history.scratch.clear();
      list.fields(list.describe, node, position, history.scratch);
      keepTexts(history, record, history.scratch);
      history.marked[record].read = step;
    }
    history.marked[record].found = step;
    history.marked[record].foundAt = position;
    met.push_back(address);
    ends.last = address;
    ++ends.length;
    node = following;
  }
  ends.first = ends.length > 0 ? reinterpret_cast<Address>(list.first) : 0;
  snapshot.cut = node != nullptr;
  snapshot.length = ends.length;
  if (metAgain < oldCount) {
    takeReleased(snapshot, history, expected, step);
  }
  history.lastNext = reinterpret_cast<Address>(node);

  // The named links, placed while the old order is still there to place
  // them by, then the new order.
  std::vector<NamedLink> named;
  named.reserve(links.size());
  for (const NamedAddress& link : links) {
    NamedLink out{link.name, link.target, noPosition, false};
    const auto earlier =
        std::find_if(history.links.begin(), history.links.end(),
                     [&out](const NamedLink& other) { return other.name == out.name; });
    const NamedLink* before = earlier == history.links.end() ? nullptr : &*earlier;
    out.position = positionOf(history, ends, link.target, before, step);
    out.moved = snapshot.step > 1 && before != nullptr && before->target != out.target;
    named.push_back(std::move(out));
  }
  takeNewOrder(history, ends.length);

  const std::size_t length = ends.length;
  snapshot.nodes.reserve(std::min(length, 2 * keptNodes));
  snapshot.gapAt = std::min(length, keptNodes);
  const std::size_t backFrom = length > 2 * keptNodes ? length - keptNodes : keptNodes;
  for (std::size_t at = 0; at < length; ++at) {
    if (at == keptNodes) {
      at = backFrom;  // the nodes between, when there are any, are not held
    }
    if (at < length) {
      snapshot.nodes.push_back(heldNode(history, list, at, copies, step));
    }
  }
  // The marks of the nodes held: the places the walk marked among them.
  const auto mark = [&](const std::vector<std::size_t>& places, bool NodeMarks::*which) {
    for (const std::size_t at : places) {
      if (at < keptNodes) {
        snapshot.nodes[at].marks.*which = true;
      } else if (at >= backFrom) {
        snapshot.nodes[snapshot.gapAt + (at - backFrom)].marks.*which = true;
      }
    }
  };
  mark(history.linkedAt, &NodeMarks::linked);
  mark(history.rewiredAt, &NodeMarks::rewired);
  snapshot.linkedCount = history.linkedAt.size();
  snapshot.rewiredCount = history.rewiredAt.size();

  snapshot.links = named;
  history.links = std::move(named);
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
  const std::uint32_t* found = find(history->table, node.address);
  if (found == nullptr) {
    return {node.fields, node.marks.changed};
  }
  const auto step = static_cast<std::uint32_t>(snapshot.step);
  return {readFields(*history, history->list, node.address, *found, node.position, step),
          history->marked[*found].changed == step};
}

std::span<const Field> keptFieldsOf(const History& history, Address address) {
  const std::uint32_t* found = find(history.table, address);
  if (found == nullptr) {
    return {};
  }
  return std::span<const Field>(history.texts)
      .subspan(*found * history.textWidth, history.textCounts[*found]);
}

void endStep(History& history) { history.drawing = false; }

void forget(History& history) { history = History{}; }

}  // namespace listview
