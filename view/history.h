// Taking a snapshot: one walk of the list, marked against what the walk of
// the step before saw. Between steps a History keeps the list as that walk
// met it, in order, and a table that finds each of its nodes by address.
// The walk goes along both at once: while the list is as it was, each node
// is the one the old order has next, which costs a comparison, and nothing
// is written for it. Only a node met where the old order does not have it
// (linked, moved, or after nodes that went) is looked up in the table and
// noted. The nodes a step released are the ones of the old order that the
// walk passed over and never met. Nothing is allocated for a node that was
// there before.
//
// The old order then becomes the new one where it stands: the longest
// stretch of it the walk met unchanged stays in place, its first address
// moving to suit, and only what comes before and after that stretch is
// written around it. So a step that links or unlinks a node at either end,
// or changes nothing, writes no more than that node's address; one that
// changes the middle of the list writes what lies on the shorter side of
// the change.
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
#include <utility>
#include <vector>

#include "address_table.h"
#include "snapshot.h"
#include "walk.h"

namespace listview {

// The last steps that did something to a node (steps counted mod 2^32).
struct Marked {
  std::uint32_t read = 0;     // the last step that read its texts
  std::uint32_t changed = 0;  // the last step that read them changed from the step before's
  // The last step that met it where the old order did not have it, and its
  // place in the list then.
  std::uint32_t found = 0;
  std::uint32_t foundAt = 0;
};

// A stretch of the list met just where the old order had it.
struct Run {
  std::size_t from;  // in the old order
  std::size_t to;    // in the new
  std::size_t count;
};

// The addresses of a list in order, with room to spare before and after
// them, so that a node linked or unlinked at either end moves no other.
struct Order {
  std::vector<Address> slots;
  std::size_t begin = 0;  // where the first address stands in `slots`
  std::size_t count = 0;

  std::span<const Address> addresses() const {
    return std::span<const Address>(slots).subspan(begin, count);
  }
};

struct History {
  std::size_t step = 0;  // the last step taken
  Order order;           // the list at that step
  Address lastNext = 0;  // the next of its last node: null, or where a cut walk stopped
  // The nodes a walk met where the old order does not have them, in the
  // order it met them, and the stretch between the old order's kept front
  // and back as it is written (both kept for their memory).
  std::vector<Address> met;
  std::vector<Address> middle;
  // The nodes the last walk took out of the list, all of them, in the old
  // list order (a snapshot keeps only its ends).
  std::vector<Address> left;
  AddressTable table;          // the record of each node, by address
  std::vector<Marked> marked;  // a record for each node of the list, and free ones
  // The texts each record's node had when last read: textCounts[r] of them
  // from texts[r * textWidth]. One block for all, apart from the program's
  // own memory, so that the program's nodes stay close together.
  std::vector<Field> texts;
  std::vector<std::uint32_t> textCounts;
  std::size_t textWidth = 0;          // the most fields a node has had
  std::vector<std::uint32_t> unused;  // records free for reuse
  std::vector<Field> scratch;         // texts just read, before they are kept
  std::vector<NamedLink> links;       // the named links at the last step
  // What a walk learns as it goes: the runs of the old order it met, the
  // stretches of it it passed over, where it marked nodes, and, once it
  // needs them, where each record stood in the old order (for the step
  // `placesAt`).
  std::vector<Run> runs;
  std::vector<std::pair<std::size_t, std::size_t>> passed;
  std::vector<std::size_t> linkedAt;   // the places of the nodes it linked
  std::vector<std::size_t> rewiredAt;  // and of those it found rewired
  std::vector<std::uint32_t> places;
  std::size_t placesAt = 0;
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

// The texts `history` keeps of the node at `address`, as it last read
// them; none when it keeps no such node.
std::span<const Field> keptFieldsOf(const History& history, Address address);

// Ends the drawing of the last step: its list may change from now on.
void endStep(History& history);

// Empties `history` and gives its memory back: the next capture counts
// every node as linked.
void forget(History& history);

}  // namespace listview
