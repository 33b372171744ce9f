#include "held.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace listview {
namespace {

bool inList(const History& history, Address address) {
  return find(history.table, address) != nullptr;
}

bool named(const Snapshot& snapshot, Address address) {
  return std::any_of(snapshot.links.begin(), snapshot.links.end(),
                     [address](const NamedLink& link) { return link.target == address; });
}

const heap::Released* among(const std::vector<heap::Released>& blocks, Address address) {
  const auto at =
      std::find_if(blocks.begin(), blocks.end(),
                   [address](const heap::Released& block) { return block.address == address; });
  return at == blocks.end() ? nullptr : &*at;
}

template <typename Nodes>
auto findNode(Nodes& nodes, Address address) {
  return std::find_if(nodes.begin(), nodes.end(),
                      [address](const Node& node) { return node.address == address; });
}

bool holds(const std::vector<Node>& nodes, Address address) {
  return findNode(nodes, address) != nodes.end();
}

// A node of the program that no walk has read: its block, and one field
// drawn as a slot never read.
Node blockOnly(Address address, std::size_t size, std::size_t position) {
  Node node;
  node.address = address;
  node.position = position;
  node.size = size;
  node.fields.push_back(Field{"", false});
  return node;
}

std::string counted(std::size_t count, const char* one, const char* many, std::size_t bytes) {
  return std::to_string(count) + " " + (count == 1 ? one : many) + " (" + std::to_string(bytes) +
         (bytes == 1 ? " byte)" : " bytes)");
}

}  // namespace

void sortOut(Snapshot& snapshot, const ListWalk& list, const History& history, Held& held) {
  if (!heap::noting()) {
    return;
  }
  held.nodeSize = list.nodeSize;
  heap::takeReleased(held.freed);
  heap::takeMade(held.made);

  // The nodes met again in the list are reachable once more.
  std::erase_if(held.unreachable,
                [&history](const Node& node) { return inList(history, node.address); });

  // The nodes that left the list: released, or still held.
  std::vector<Node> released;
  std::size_t gapAt = snapshot.releasedGapAt;
  for (std::size_t i = 0; i < snapshot.released.size(); ++i) {
    Node& node = snapshot.released[i];
    const heap::Released* freed = among(held.freed, node.address);
    if (freed == nullptr && heap::sizeOf(node.address) > 0) {
      node.size = heap::sizeOf(node.address);
      node.marks = NodeMarks{};
      held.unreachable.push_back(std::move(node));
      --snapshot.releasedCount;
      if (i < snapshot.releasedGapAt) {
        --gapAt;
      }
      continue;
    }
    if (freed != nullptr) {
      node.size = freed->size;
    }
    released.push_back(std::move(node));
  }
  snapshot.releasedGapAt = gapAt;
  const bool whole = snapshot.releasedCount == released.size();

  // Nodes released that were not in the list at the step before: ones that
  // had left it, and ones that never were in it. Those that left it with
  // this step are the snapshot's already, drawn or counted in its gap.
  held.left.assign(history.left.begin(), history.left.end());
  std::sort(held.left.begin(), held.left.end());
  for (const heap::Released& freed : held.freed) {
    if (freed.size != list.nodeSize ||
        std::binary_search(held.left.begin(), held.left.end(), freed.address) ||
        holds(released, freed.address) || inList(history, freed.address)) {
      continue;
    }
    const auto kept = findNode(held.unreachable, freed.address);
    Node node = blockOnly(freed.address, freed.size, snapshot.length);
    if (kept != held.unreachable.end()) {
      node = std::move(*kept);
      held.unreachable.erase(kept);
    }
    node.size = freed.size;
    released.push_back(std::move(node));
    ++snapshot.releasedCount;
    if (whole) {
      ++snapshot.releasedGapAt;
    }
  }
  snapshot.released = std::move(released);

  // A block released and made again at the same place since the step
  // before is a new node, even where the list holds it where the old one
  // was.
  for (Node& node : snapshot.nodes) {
    if (among(held.freed, node.address) != nullptr && among(held.made, node.address) != nullptr &&
        !node.marks.linked) {
      node.marks.linked = true;
      node.marks.changed = false;
      ++snapshot.linkedCount;
    }
  }

  // Nodes made since the step before that neither the list nor a named
  // link reaches.
  for (const heap::Released& made : held.made) {
    if (made.size == list.nodeSize && !inList(history, made.address) &&
        !named(snapshot, made.address) && !holds(snapshot.released, made.address) &&
        !holds(held.unreachable, made.address)) {
      held.unreachable.push_back(blockOnly(made.address, made.size, snapshot.length));
    }
  }
  snapshot.unreachable = held.unreachable;
}

Snapshot leftAtExit(const History& history, const Held& held) {
  Snapshot snapshot;
  snapshot.atExit = true;
  snapshot.step = history.step + 1;
  LeftAtExit& left = snapshot.left;
  if (!heap::noting()) {
    return snapshot;
  }
  // The nodes still held: those of the last list, in its order, then the
  // unreachable ones, then any that no walk met.
  std::vector<Node> nodes;
  std::unordered_set<Address> seen;
  const std::span<const Address> order = history.order.addresses();
  for (std::size_t at = 0; at < order.size(); ++at) {
    const std::size_t size = heap::sizeOf(order[at]);
    if (size == 0) {
      continue;
    }
    Node node;
    node.address = order[at];
    node.next = at + 1 < order.size() ? order[at + 1] : history.lastNext;
    node.position = nodes.size();
    node.size = size;
    const std::span<const Field> fields = keptFieldsOf(history, order[at]);
    node.fields.assign(fields.begin(), fields.end());
    nodes.push_back(std::move(node));
    seen.insert(order[at]);
  }
  for (const Node& unreachable : held.unreachable) {
    if (heap::sizeOf(unreachable.address) > 0 && seen.insert(unreachable.address).second) {
      Node node = unreachable;
      node.position = nodes.size();
      nodes.push_back(std::move(node));
    }
  }
  const std::vector<heap::Released> live = heap::live();
  for (const heap::Released& block : live) {
    if (block.size == held.nodeSize && seen.insert(block.address).second) {
      nodes.push_back(blockOnly(block.address, block.size, nodes.size()));
    }
  }
  // The texts of their own the nodes hold.
  std::unordered_set<Address> texts;
  for (const Node& node : nodes) {
    for (const Field& field : node.fields) {
      if (field.block != 0) {
        texts.insert(field.block);
      }
    }
  }
  for (const heap::Released& block : live) {
    if (block.size == held.nodeSize && seen.count(block.address) > 0) {
      ++left.nodes;
      left.nodeBytes += block.size;
    } else if (texts.count(block.address) > 0) {
      ++left.texts;
      left.textBytes += block.size;
    } else {
      ++left.others;
      left.otherBytes += block.size;
    }
  }
  snapshot.length = nodes.size();
  snapshot.gapAt = std::min(nodes.size(), keptNodes);
  if (nodes.size() > 2 * keptNodes) {
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(keptNodes),
                nodes.end() - static_cast<std::ptrdiff_t>(keptNodes));
  }
  snapshot.nodes = std::move(nodes);

  std::vector<std::string> parts;
  if (left.nodes > 0) {
    parts.push_back(counted(left.nodes, "node", "nodes", left.nodeBytes));
  }
  if (left.texts > 0) {
    parts.push_back(counted(left.texts, "text buffer", "text buffers", left.textBytes));
  }
  if (left.others > 0) {
    parts.push_back(counted(left.others, "other block", "other blocks", left.otherBytes));
  }
  std::string caption = "at exit: ";
  if (parts.empty()) {
    caption += "everything released";
  } else {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      caption += i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ");
      caption += parts[i];
    }
    caption += " never released";
  }
  snapshot.caption = std::move(caption);
  return snapshot;
}

void forget(Held& held) { held = Held{}; }

}  // namespace listview
