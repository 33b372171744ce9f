// The layout of a snapshot: what a drawing shows and where, in the columns
// and lines of a terminal. It is made once per step from the snapshot and
// the space there is, and the terminal drawing (draw.h) and the SVG of the
// page (svg.h) are two small renderers of it, so both show the same boxes,
// fields, arrows, named links and marks.
//
// What fits is decided by arithmetic on widths: each candidate box is
// measured once (its fields in columns, as the terminal shows them), and
// how many nodes of each end of a long list are shown is then found by
// counting the lines that many would take, never by drawing them.
//
// The drawing, line by line:
// - the step, its caption and the list's length;
// - with moves, a line for each move of the step: the line of code, as it
//   stands in the program's file, and where the names its mark gives point
//   ("52  stop = stop->next;   prev → Al  stop → Cy"), the first and the
//   last of a long walk and the count of those between;
// - rows of cells: a node's box (one compartment per field, and with
//   addresses one for next), the gap that stands for the nodes left out
//   ("… 9,990 more …", with what the step did to them), and null at the end;
//   an arrow leads from each box to the next cell, as long as the space
//   between them; a row that does not fit the width goes on below, after an
//   arrow. Above a cell stand the named links that point at it (a null one
//   above null, one that points at a node left out above the gap, with the
//   node's number); under it what the step did to the node ("new",
//   "relinked", "edited"), and with addresses the node's own address. A box
//   is as wide as its fields: a longer name or mark runs over the arrow;
// - a line of the nodes the step released, struck out, long runs elided in
//   the same way, and one of the nodes the program holds that neither the
//   list nor a named link reaches ("unreachable:");
// - a line for each named link that points outside the list.
// At a program's end (Snapshot::atExit) the first line says what the
// program never released, and the boxes are the nodes it never released,
// an arrow between two only where one still links to the other.
// Every line fits the width, in columns; the lines fit the height when the
// first and last node (and released node) and what stands around them can.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot.h"

namespace listview {

struct Geometry {
  std::size_t width = 80;   // columns
  std::size_t height = 24;  // lines
  bool utf8 = true;         // box drawing and arrows; plain ASCII otherwise
  Detail detail = Detail::fields;
  bool moves = false;  // the step's moves, a line each, under the first line
};

// The characters a drawing is made of, and the columns the wide ones take.
struct Glyphs {
  std::string_view horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, topTee,
      bottomTee, arrowHead, down, ellipsis, unset, rule, dot;
  std::size_t ellipsisColumns, ruleColumns, dotColumns;
};

const Glyphs& glyphsFor(bool utf8);

// What a piece of the drawing says about the step; colour shows it where
// there is colour, the words show it always.
enum class Tone { plain, linked, changed, rewired, released, unreachable };

inline constexpr std::size_t noLine = static_cast<std::size_t>(-1);

// A text at a column: from the cell's left edge within a cell, from the
// line's start elsewhere. Its bytes, safe to write, stand in Layout::text.
struct Placed {
  std::size_t at = 0;  // where its bytes start in Layout::text
  std::size_t size = 0;
  std::size_t column = 0;
  std::size_t columns = 0;
  Tone tone = Tone::plain;
};

// A stretch of one of the layout's lists.
struct Stretch {
  std::size_t first = 0;
  std::size_t count = 0;
};

// A named link written above a cell.
struct Label {
  Placed text;              // the name, "(moved)", the node's number; cut to fit
  const NamedLink* link{};  // in the snapshot
};

enum class FieldKind { field, unset, next };

struct Compartment {
  Placed text;  // its column is that of the text, inside the box
  FieldKind kind = FieldKind::field;
};

enum class CellKind { node, gap, end };

struct Cell {
  CellKind kind = CellKind::node;
  const Node* node = nullptr;  // in the snapshot, for a node
  std::size_t column = 0;      // its left edge in the row
  std::size_t columns = 0;     // the widest of its lines
  std::size_t boxColumns = 0;  // the box, or the text of the gap or the end
  Tone tone = Tone::plain;     // the box's
  Stretch compartments;        // a node's, left to right, in Layout::compartments
  Placed text;                 // the gap's or the end's
  Stretch labels;              // above it, joined by ", ", in Layout::labels
  Stretch marks;               // under it, joined by ", ", in Layout::marks
  Placed address;              // with addresses: "at <address>"
  // The arrow into the cell: from the box before it, or at the start of its
  // row when the row before ended with that box. None before the first cell.
  bool arrowIn = false;
  std::size_t arrowFrom = 0;  // its first column in the row; it ends at `column`
  Tone arrowTone = Tone::plain;
};

// A row of cells, and the lines its parts stand on (noLine: blank across
// the whole row, so left out).
struct Row {
  Stretch cells;  // in Layout::cells
  std::size_t labelLine = noLine;
  std::size_t pointerLine = noLine;
  std::size_t topLine = noLine;
  std::size_t middleLine = noLine;
  std::size_t bottomLine = noLine;
  std::size_t addressLine = noLine;
  std::size_t markLine = noLine;
};

// One item of a line apart from the list (the released, the unreachable):
// a node, written "[ a | b ]", or the gap that stands for those left out.
struct ReleasedItem {
  const Node* node = nullptr;  // null for the gap
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t columns = 0;
  Stretch compartments;  // columns from the item's start
  Placed text;           // the gap's
};

// A line of its own: a named link that points outside the list.
struct Note {
  Placed text;
  std::size_t line = 0;
  const NamedLink* link{};
};

// The layout keeps its texts and parts in a few flat lists, which a layout
// laid out again keeps the memory of: a drawing made step after step into
// the same Layout allocates nothing once it has seen its largest step.
struct Layout {
  std::string text;  // the bytes of every Placed
  std::vector<Compartment> compartments;
  std::vector<Label> labels;
  std::vector<Placed> marks;
  std::vector<Cell> cells;

  Placed header;  // on line 0
  // With moves: a line for each move shown, from line 1 on, and for the
  // moves left out between the first and the last ("… 9,990 more moves …").
  std::vector<Placed> moveLines;
  std::vector<Row> rows;
  Placed releasedLabel;  // "released:", at the start of releasedLine
  std::size_t releasedLine = noLine;
  std::vector<ReleasedItem> released;
  Placed unreachableLabel;  // "unreachable:", at the start of unreachableLine
  std::size_t unreachableLine = noLine;
  std::vector<ReleasedItem> unreachable;
  std::vector<Note> notes;
  std::size_t lines = 0;    // in all
  std::size_t columns = 0;  // the widest line

  std::string_view of(const Placed& placed) const {
    return std::string_view(text).substr(placed.at, placed.size);
  }
  std::span<const Compartment> of(const Cell& cell) const {
    return std::span<const Compartment>(compartments)
        .subspan(cell.compartments.first, cell.compartments.count);
  }
  std::span<const Compartment> of(const ReleasedItem& item) const {
    return std::span<const Compartment>(compartments)
        .subspan(item.compartments.first, item.compartments.count);
  }
  std::span<const Label> labelsOf(const Cell& cell) const {
    return std::span<const Label>(labels).subspan(cell.labels.first, cell.labels.count);
  }
  std::span<const Placed> marksOf(const Cell& cell) const {
    return std::span<const Placed>(marks).subspan(cell.marks.first, cell.marks.count);
  }
  std::span<const Cell> of(const Row& row) const {
    return std::span<const Cell>(cells).subspan(row.cells.first, row.cells.count);
  }
};

// Lays `snapshot` out in `geometry`, into `layout`, which it empties first
// (keeping its memory). The layout points into the snapshot, which must
// outlive it.
void layOut(const Snapshot& snapshot, const Geometry& geometry, Layout& layout);

// An address as %p writes it.
std::string pointerText(Address address);

// Columns from the end of a box to the start of the next cell, at least.
inline constexpr std::size_t arrowColumns = 5;

}  // namespace listview
