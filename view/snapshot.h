// What one step of a program's list looked like: plain records, filled by a
// walk of the real list and read by whatever lays it out and draws it (the
// terminal view, a recording). Nothing here knows a program or a terminal.
//
// A node is identified between two steps by its address. A node whose
// address the list did not hold at the step before was linked by the step;
// one whose next changed was rewired; one whose field texts changed was
// changed in place; an address that is gone was released (or unlinked), and
// the copy of its fields taken while it was in the list is kept here, so
// that drawing it never reads memory that was freed.
//
// Long lists: a snapshot holds the first and the last nodes only (at most
// keptNodes of each end), which is more than any drawing shows; `length`
// says how many nodes the list holds, and the marks of every node, held or
// not, are counted. The nodes a step released are kept the same way. The
// field texts of the nodes held are copied, or read from the list as they
// are drawn while the step lasts (history.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace listview {

struct History;

using Address = std::uintptr_t;  // 0: the null link

// How much a drawing shows of each node: its fields, or its fields together
// with its address and its next value (as %p writes them).
enum class Detail { fields, addresses };

// At most this many nodes of each end of a list are held in a snapshot;
// so are the released ones.
inline constexpr std::size_t keptNodes = 64;

// A walk stops after this many nodes, and at a node it has already met (a
// cycle, which none of the programs makes); the snapshot then says it was
// cut.
inline constexpr std::size_t walkLimit = std::size_t{1} << 22;

// One field of a node, as the program's own display writes it.
struct Field {
  std::string text;  // the bytes the display would write; may be anything
  bool set = true;   // false: a slot the program never wrote (and so never read)
  // The block of its own the text is kept in, when the node holds a link to
  // it (a name buffer of its own); 0 when the text is in the node itself.
  Address block = 0;

  friend bool operator==(const Field&, const Field&) = default;
};

// What a step did to one node, against the step before.
struct NodeMarks {
  bool linked = false;   // not in the list before this step
  bool rewired = false;  // its next holds another value than before
  bool changed = false;  // a field's text differs from before
};

struct Node {
  Address address = 0;
  Address next = 0;
  std::size_t position = 0;  // in the list, from 0 (for a released node: where it was)
  // Its texts, copied; empty for a node of a list read as it is drawn (read
  // them with fieldsOf, history.h), whose `marks.changed` is then known
  // only once they are read.
  std::vector<Field> fields;
  NodeMarks marks;
  std::size_t size = 0;  // the bytes of its block, where they are known and asked for
};

// A link the program names (head, end, curr, root, the caller's link...).
struct NamedLink {
  std::string name;
  Address target = 0;  // 0: null
  // The node it points at, counted from the first; noPosition when it is null
  // or points at no node of the list.
  std::size_t position = 0;
  bool moved = false;  // at the step before it pointed elsewhere
};

inline constexpr std::size_t noPosition = static_cast<std::size_t>(-1);

// A move of a list operation (see moves.h): a statement that points a
// cursor at another node, writes a next or a named link, or makes or
// releases a node; and where the names its mark gives point after it.
struct MoveTarget {
  const char* name = nullptr;  // as the mark writes it ("prev", "newnode->next"), not ended
  std::size_t nameSize = 0;
  bool written = false;           // a node's next, which the statement wrote
  std::size_t node = noPosition;  // its node, in Snapshot::moveNodes; noPosition: null
  bool made = false;              // the node was made by this step, before the move
  bool released = false;          // the node was released by this step, by the move or before
};

// A node a move names, and its first field, as the view last read it.
struct MoveNode {
  Address address = 0;
  std::string label;  // "?" when no step read the node
};

struct SourceFile;

struct Move {
  const SourceFile* source = nullptr;  // the file it is in, when the build embedded it
  int line = 0;                        // the statement's, in that file
  int markLine = 0;                    // the mark's
  std::size_t first = 0;               // its targets, in Snapshot::moveTargets
  std::size_t count = 0;
};

// The blocks a program never released, counted when it ends.
struct LeftAtExit {
  std::size_t nodes = 0;  // blocks of its node's size
  std::size_t nodeBytes = 0;
  std::size_t texts = 0;  // blocks a node's field keeps its text in
  std::size_t textBytes = 0;
  std::size_t others = 0;  // the rest
  std::size_t otherBytes = 0;
};

struct Snapshot {
  std::size_t step = 0;    // 1 for the first snapshot of a run, and so on
  std::string caption;     // what the step did, in the program's words (may be empty)
  std::size_t length = 0;  // the nodes in the list
  bool cut = false;        // the walk stopped early; length counts what it saw
  // The nodes whose fields were copied, in list order: all of them, or the
  // first keptNodes followed by the last keptNodes. When some were left out
  // (length is more than nodes.size()), they stand between nodes[gapAt - 1]
  // and nodes[gapAt].
  std::vector<Node> nodes;
  std::size_t gapAt = 0;
  // How many nodes of the whole list, copied or not, the step linked and
  // rewired.
  std::size_t linkedCount = 0;
  std::size_t rewiredCount = 0;
  std::vector<NamedLink> links;  // in the order the program names them
  // The nodes this step took out of the list, as they were, in their old
  // list order: all of them, or the first and the last keptNodes, the others
  // (releasedCount - released.size() of them) standing between
  // released[releasedGapAt - 1] and released[releasedGapAt].
  std::vector<Node> released;
  std::size_t releasedGapAt = 0;
  std::size_t releasedCount = 0;
  // The nodes the program still holds that neither the list nor a named
  // link reaches (unlinked and never released), as they were last read, in
  // the order they left the list; known only where the program's blocks are
  // (heap.h).
  std::vector<Node> unreachable;
  // Set when the texts of `nodes` are read from the list as they are drawn:
  // the history that reads them.
  History* live = nullptr;
  // The moves the step's list operations made, in order, when the view
  // takes them (--show=moves, --record=moves); empty otherwise.
  std::vector<Move> moves;
  std::vector<MoveTarget> moveTargets;
  std::vector<MoveNode> moveNodes;
  // The last drawing of a run, taken when the program ends: `nodes` are the
  // nodes it never released, and `left` counts every block it never released.
  bool atExit = false;
  LeftAtExit left;
};

}  // namespace listview
