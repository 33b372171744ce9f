// What one step of a program's list looked like: plain records, filled by a
// walk of the real list and read by whatever draws it (the terminal view, a
// recording). Nothing here knows a program or a terminal.
//
// A node is identified between two snapshots by its address. A node whose
// address the previous snapshot did not hold was linked by the step; one
// whose next changed was rewired; one whose field texts changed was changed
// in place; an address that is gone was released (or unlinked), and the
// previous snapshot's copy of it is kept here, so that drawing it never reads
// memory that was freed.
//
// Long lists: a snapshot copies the field texts of its first and last nodes
// only (at most keptNodes of each end); of the others it keeps the address
// and next value alone, which is what the change marks need. A drawing may
// leave out more of the kept nodes to fit its space; `length` says how many
// nodes the list holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace listview {

using Address = std::uintptr_t;  // 0: the null link

// How much a drawing shows of each node: its fields, or its fields together
// with its address and its next value (as %p writes them).
enum class Detail { fields, addresses };

// The field texts of at most this many nodes at each end of a list are
// copied into a snapshot.
inline constexpr std::size_t keptNodes = 64;

// A walk stops after this many nodes (a list that long, or a cycle, which
// none of the programs makes), and the snapshot says it was cut.
inline constexpr std::size_t walkLimit = std::size_t{1} << 22;

// One field of a node, as the program's own display writes it.
struct Field {
  std::string text;  // the bytes the display would write; may be anything
  bool set = true;   // false: a slot the program never wrote (and so never read)
};

// What a step did to one node, against the previous snapshot.
struct NodeMarks {
  bool linked = false;   // not in the list before this step
  bool rewired = false;  // its next holds another value than before
  bool changed = false;  // a field's text differs from before
};

struct Node {
  Address address = 0;
  Address next = 0;
  std::size_t position = 0;  // in the list, from 0
  std::vector<Field> fields;
  NodeMarks marks;
};

// A link the program names (head, end, curr, root, the caller's link...).
struct NamedLink {
  std::string name;
  Address target = 0;  // 0: null
  // The node it points at, counted from the first; noPosition when it is null
  // or points at no node of the list.
  std::size_t position = 0;
  bool moved = false;  // the previous snapshot had it pointing elsewhere
};

inline constexpr std::size_t noPosition = static_cast<std::size_t>(-1);

// Every node's address and next, sorted by address: how the next snapshot
// tells what the step changed, also for nodes whose fields were not copied.
struct Link {
  Address address = 0;
  Address next = 0;
  std::size_t position = 0;
};

struct Snapshot {
  std::size_t step = 0;    // 1 for the first snapshot of a run, and so on
  std::string caption;     // what the step did, in the program's words (may be empty)
  std::size_t length = 0;  // the nodes in the list
  bool cut = false;        // the walk stopped at walkLimit; length counts what it saw
  // The nodes whose fields were copied, in list order: all of them, or the
  // first keptNodes followed by the last keptNodes; the nodes in between
  // (length - nodes.size() of them) stand between nodes[gapAt - 1] and
  // nodes[gapAt]. gapAt is nodes.size() when nothing was left out.
  std::vector<Node> nodes;
  std::size_t gapAt = 0;
  std::vector<NamedLink> links;  // in the order the program names them
  // Nodes of the previous snapshot that this step took out of the list, as
  // they were then, in their old list order; and how many more were taken
  // out whose fields the previous snapshot had not copied.
  std::vector<Node> released;
  std::size_t releasedUncopied = 0;
  std::vector<Link> index;  // every node seen, sorted by address
};

}  // namespace listview
