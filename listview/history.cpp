// Taking a snapshot: one walk of the list, then the marks against the
// previous snapshot, found through the two sorted indexes.
#include <algorithm>

#include "view.h"

namespace listview {

namespace {

const Link* findLink(const std::vector<Link>& index, Address address) {
  const auto found =
      std::lower_bound(index.begin(), index.end(), address,
                       [](const Link& link, Address wanted) { return link.address < wanted; });
  return found != index.end() && found->address == address ? &*found : nullptr;
}

const Node* findNode(const std::vector<Node>& nodes, Address address) {
  for (const Node& node : nodes) {
    if (node.address == address) {
      return &node;
    }
  }
  return nullptr;
}

bool sameTexts(const std::vector<Field>& a, const std::vector<Field>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].set != b[i].set || a[i].text != b[i].text) {
      return false;
    }
  }
  return true;
}

void markNodes(Snapshot& snapshot, const Snapshot* previous) {
  for (Node& node : snapshot.nodes) {
    const Link* before = previous == nullptr ? nullptr : findLink(previous->index, node.address);
    if (before == nullptr) {
      node.marks.linked = true;
      continue;
    }
    node.marks.rewired = before->next != node.next;
    const Node* copied = findNode(previous->nodes, node.address);
    node.marks.changed = copied != nullptr && !sameTexts(copied->fields, node.fields);
  }
}

void markReleased(Snapshot& snapshot, const Snapshot& previous) {
  for (const Link& link : previous.index) {
    if (findLink(snapshot.index, link.address) != nullptr) {
      continue;
    }
    const Node* copied = findNode(previous.nodes, link.address);
    if (copied == nullptr) {
      ++snapshot.releasedUncopied;
    } else {
      snapshot.released.push_back(*copied);
      snapshot.released.back().marks = {};
    }
  }
  std::sort(snapshot.released.begin(), snapshot.released.end(),
            [](const Node& a, const Node& b) { return a.position < b.position; });
}

void markLinks(Snapshot& snapshot, const Snapshot* previous) {
  for (NamedLink& link : snapshot.links) {
    const Link* target = link.target == 0 ? nullptr : findLink(snapshot.index, link.target);
    link.position = target == nullptr ? noPosition : target->position;
    if (previous == nullptr) {
      continue;
    }
    const auto before =
        std::find_if(previous->links.begin(), previous->links.end(),
                     [&link](const NamedLink& other) { return other.name == link.name; });
    link.moved = before != previous->links.end() && before->target != link.target;
  }
}

}  // namespace

Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links,
                 const Snapshot* previous) {
  Snapshot snapshot;
  snapshot.step = previous == nullptr ? 1 : previous->step + 1;

  std::vector<const void*> walked;
  const void* node = list.first;
  while (node != nullptr && walked.size() < walkLimit) {
    walked.push_back(node);
    node = list.next(node);
  }
  snapshot.cut = node != nullptr;
  snapshot.length = walked.size();

  const std::size_t length = walked.size();
  const bool gap = length > 2 * keptNodes;
  snapshot.index.reserve(length);
  for (std::size_t position = 0; position < length; ++position) {
    const Address next = position + 1 < length ? reinterpret_cast<Address>(walked[position + 1])
                                               : reinterpret_cast<Address>(node);
    snapshot.index.push_back({reinterpret_cast<Address>(walked[position]), next, position});
    if (!gap || position < keptNodes || position >= length - keptNodes) {
      Node copy;
      copy.address = snapshot.index.back().address;
      copy.next = next;
      copy.position = position;
      list.fields(list.describe, walked[position], position, copy.fields);
      snapshot.nodes.push_back(std::move(copy));
    }
  }
  snapshot.gapAt = gap ? keptNodes : snapshot.nodes.size();
  std::sort(snapshot.index.begin(), snapshot.index.end(),
            [](const Link& a, const Link& b) { return a.address < b.address; });

  for (const NamedAddress& link : links) {
    snapshot.links.push_back({link.name, link.target, noPosition, false});
  }
  markNodes(snapshot, previous);
  markLinks(snapshot, previous);
  if (previous != nullptr) {
    markReleased(snapshot, *previous);
  }
  return snapshot;
}

}  // namespace listview
