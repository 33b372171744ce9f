// Taking a snapshot: one walk of the list, marked against what the walk of
// the step before saw. Between steps a History keeps the list as that walk
// met it, in order, and a table that finds each of its nodes by address.
// The walk goes along both lists at once: while the list is as it was, each
// node is the one the order holds next, and costs a comparison; only where
// they differ (a node linked, released or moved) is a node looked up in the
// table. The nodes a step released are found from the links it saw change,
// never by going through the whole list again. Nothing is allocated for a
// node that was there before.
//
// The History also keeps the field texts of every node, read once when the
// node is first seen and again whenever a step reads them: a node released
// from the middle of a long list is drawn from them, and a node whose texts
// differ from those read at the step before was changed in place. A field
// changed in place while its node was not read is therefore drawn, if that
// node is then released, as it was last read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "snapshot.h"

namespace listview {

// One node of the list, as the last walk met it, in list order. A plain
// pair (no defaults), so that a run of them is copied as bytes.
struct Walked {
  Address address;
  std::uint32_t record;  // its records in History::seen, marks and texts
};

// A list as the walk sees it, whatever its node type.
struct ListWalk {
  const void* first;
  // Writes into `out` the nodes from `node` (not null) on, following next,
  // until `most` are written or a next is null; returns how many it wrote,
  // and puts the next of the last one written in `after`. As it goes it
  // asks the processor for the nodes `expected` holds, the ones most likely
  // to come, a few ahead of where it stands, so that it finds them at hand
  // rather than waiting for each in turn. Any address will do: asking for
  // memory reads nothing.
  std::size_t (*follow)(const void* node, const void** out, std::size_t most, const void** after,
                        std::span<const Walked> expected);
  void (*fields)(const void* describe, const void* node, std::size_t position,
                 std::vector<Field>& out);
  const void* describe;  // the program's Describe, handed back to fields
};

// How far ahead of the node it follows a walk asks for the one expected.
inline constexpr std::size_t fetchedAhead = 8;

struct NamedAddress {
  const char* name;  // the program's own text, which outlives the step
  Address target;
};

// Where the last walk that met a node met it: written for every node at
// every step, so kept apart from the rest.
struct Seen {
  std::uint32_t step = 0;      // that walk's step (steps counted mod 2^32)
  std::uint32_t position = 0;  // the node's place in the list then
};

// The last steps that did something to a node.
struct Marked {
  std::uint32_t linked = 0;   // the step that first met it
  std::uint32_t rewired = 0;  // the last step that found its next changed
  std::uint32_t read = 0;     // the last step that read its texts
  std::uint32_t changed = 0;  // the last step that read them changed from the step before's
};

// A slot of the table: a node's address and its records.
struct Slot {
  Address address = 0;  // 0: empty
  std::uint32_t record = 0;
};

struct History {
  std::size_t step = 0;         // the last step taken
  std::vector<Walked> order;    // the list at that step
  Address lastNext = 0;         // the next of its last node: null, or where a cut walk stopped
  std::vector<Walked> walking;  // the order a walk builds (kept for its memory)
  std::vector<Slot> table;      // open addressing by address; its size a power of two
  std::size_t count = 0;        // the nodes in it
  std::vector<Seen> seen;       // a record for each node of the list, and free ones
  std::vector<Marked> marked;   // the same
  // The texts each record's node had when last read: textCounts[r] of them
  // from texts[r * textWidth]. One block for all, apart from the program's
  // own memory, so that the program's nodes stay close together.
  std::vector<Field> texts;
  std::vector<std::uint32_t> textCounts;
  std::size_t textWidth = 0;          // the most fields a node has had
  std::vector<std::uint32_t> unused;  // records free for reuse
  std::vector<Field> scratch;         // texts just read, before they are kept
  std::vector<NamedLink> links;       // the named links at the last step
  // While the last step is drawn (see FieldCopies::whenDrawn): its list,
  // read through `list`.
  bool drawing = false;
  ListWalk list{};
};

// How the nodes of a snapshot's list get their field texts.
enum class FieldCopies {
  // Copied into the snapshot for the first and the last keptNodes nodes, so
  // that it stands on its own whatever happens to the list after.
  ends,
  // Read from the list when a layout draws the node (see fieldsOf), which
  // it may do until endStep or the next capture, while the list is as the
  // walk found it: nothing is read for a node that is not drawn. The first
  // and the last node, which every drawing shows, are read at once.
  whenDrawn,
};

// Walks the list once and returns its snapshot, marked against `history`,
// which it brings up to this step. When memory runs out (std::bad_alloc)
// the history is left half-made: forget it before the next capture.
Snapshot capture(const ListWalk& list, std::span<const NamedAddress> links, History& history,
                 FieldCopies copies = FieldCopies::ends);

// A node's field texts, and whether the step changed them.
struct NodeFields {
  std::span<const Field> fields;
  bool changed;
};

// The texts of `node`, one of `snapshot.nodes`: its copies, or, in a
// snapshot whose list is read as it is drawn, the texts read from the list
// (once a step, however many layouts ask). When memory runs out in the
// program's describe, it throws std::bad_alloc and leaves the history as it
// was. After its step, such a node has no texts.
NodeFields fieldsOf(const Snapshot& snapshot, const Node& node);

// Ends the drawing of the last step: its list may change from now on.
void endStep(History& history);

// Empties `history` and gives its memory back: the next capture counts
// every node as linked.
void forget(History& history);

}  // namespace listview
