/*
 * Finds how many lines the list would take with a given number of nodes shown, then places the
 * chosen nodes as rows of cells. Both jobs turn a choice into the same sequence of shapes (front
 * nodes, the gap if nodes are hidden, back nodes, the end) and pass each shape through one
 * wrapping step, so rows break where the count assumed. Counting can be repeated for different
 * numbers: a node is measured when a choice first needs it, and the result is kept. Placing
 * repeats the walk, then writes cells, labels and line numbers into the shared layout, where they
 * refer to texts and parts by index.
 */
#include "list_rows.h"

#include <algorithm>

#include "text.h"

namespace listview::fit {
namespace {

// A node that is both linked and changed takes the linked tone, as that test comes first.
Tone boxTone(const Measured& measured) {
  if (measured.node->marks.linked) {
    return Tone::linked;
  }
  return measured.changed ? Tone::changed : Tone::plain;
}

}  // namespace

// The measures are sized from the member candidates_, not from the parameter, which has been moved
// from by then; so candidates_ must stay declared before measured_.
ListPlan::ListPlan(Layout& layout, const Snapshot& snapshot, std::vector<const Node*> candidates,
                   std::size_t gapAt, const Space& space)
    : layout_(layout),
      snapshot_(snapshot),
      candidates_(std::move(candidates)),
      measured_(candidates_.size()),
      gapAt_(gapAt),
      space_(space) {
  endText_ = snapshot.cut ? std::string(space.glyphs.ellipsis) + " not followed further" : "null";
  if (snapshot.atExit && !candidates_.empty() && candidates_.back()->next != 0) {
    endText_.clear();  // the last node never released links on to one that was
  }
  endColumns_ = safeColumns(endText_, true, space.cell);
  nameColumns_.reserve(snapshot.links.size());
  links_.reserve(snapshot.links.size());
  for (const NamedLink& link : snapshot.links) {
    nameColumns_.push_back(safeColumns(link.name, space.geometry.utf8, space.cell));
  }
  // Running totals: entry i holds the linked and rewired nodes among the first i candidates, entry
  // 0 being none. Any prefix or suffix can then be counted without walking its nodes.
  marksBefore_.reserve(candidates_.size() + 1);
  marksBefore_.emplace_back(0, 0);
  for (const Node* node : candidates_) {
    const auto [linked, rewired] = marksBefore_.back();
    marksBefore_.emplace_back(linked + (node->marks.linked ? 1 : 0),
                              rewired + (node->marks.rewired ? 1 : 0));
  }
}

// Remembers only the last count asked for, so asking again for the same number costs nothing. A
// new number may measure nodes, which adds their parts to the layout.
std::size_t ListPlan::lines(std::size_t shown) {
  if (shown != counted_.first) {
    Wrap wrap;
    eachShape(choice(shown), [this, &wrap](const Shape& shape) { place(wrap, shape); });
    counted_ = {shown, linesOf(wrap)};
  }
  return counted_.second;
}

// Cells are numbered front, gap, back, end. With 100 nodes, 3 in front and 2 at the back, the gap
// is cell 3 and the end cell 6: position 98 gives 6 - (100 - 98) = 4, the first back cell, and
// position 50 falls in the gap.
std::size_t ListPlan::cellOfLink(const NamedLink& link, const Choice& choice) const {
  const std::size_t gapCell = choice.hidden > 0 ? choice.front : kOutside;
  const std::size_t endCell = choice.front + choice.back + (choice.hidden > 0 ? 1 : 0);
  if (link.target == 0) {
    return endCell;
  }
  if (link.position == noPosition) {
    return kOutside;
  }
  if (link.position < choice.front) {
    return link.position;
  }
  if (link.position + choice.back >= snapshot_.length) {
    return endCell - (snapshot_.length - link.position);
  }
  return gapCell;
}

std::size_t ListPlan::labelColumns(std::size_t link, bool inGap) const {
  const NamedLink& named = snapshot_.links[link];
  // The 8 columns are those of " (moved)"; this sum has to match the text that rows() builds for
  // the label.
  std::size_t columns = nameColumns_[link] + (named.moved ? 8 : 0);
  if (inGap) {
    columns += 8 + commaColumns(named.position + 1);  // " (node N)"
  }
  return columns;
}

// The nodes shown are a prefix and a suffix of the candidates, so their marks come from the
// running totals; the rest of the snapshot's totals belongs to the gap.
ListPlan::Left ListPlan::leftOut(const Choice& choice) const {
  const std::size_t count = candidates_.size();
  const auto shown = [&](auto of) {
    return of(marksBefore_[choice.front]) + of(marksBefore_[count]) -
           of(marksBefore_[count - choice.back]);
  };
  const std::size_t linked = shown([](const auto& marks) { return marks.first; });
  const std::size_t rewired = shown([](const auto& marks) { return marks.second; });
  // Stops at zero, since an unsigned difference below it would wrap to a huge count.
  const auto less = [](std::size_t all, std::size_t some) { return all > some ? all - some : 0; };
  return Left{choice.hidden, less(snapshot_.linkedCount, linked),
              less(snapshot_.rewiredCount, rewired)};
}

std::string ListPlan::gapText(const Choice& choice) const {
  const Left left = leftOut(choice);
  std::string text;
  text.reserve(64);
  text += space_.glyphs.ellipsis;
  text += " ";
  text += withCommas(left.hidden);
  text += " more";
  if (left.linked > 0) {
    text += ", ";
    text += withCommas(left.linked);
    text += " new";
  }
  if (left.rewired > 0) {
    text += ", ";
    text += withCommas(left.rewired);
    text += " relinked";
  }
  text += " ";
  text += space_.glyphs.ellipsis;
  return text;
}

// The width of gapText() without building it, so the two must change together. The 7 columns are
// the spaces and "more": "… 9,990 more …" takes 2 + 7 + 5 = 14. The 6 and 11 are ", " with " new"
// and with " relinked".
std::size_t ListPlan::gapColumns(const Choice& choice) const {
  const Left left = leftOut(choice);
  std::size_t columns = 2 * space_.glyphs.ellipsisColumns + 7 + commaColumns(left.hidden);
  columns += left.linked > 0 ? 6 + commaColumns(left.linked) : 0;
  columns += left.rewired > 0 ? 11 + commaColumns(left.rewired) : 0;
  return std::min(columns, space_.cell);
}

// Visits the shapes from left to right, and the running cell number must keep the numbering of
// cellOfLink(), or labels would widen the wrong cell. The end is visited even when there are no
// nodes, so there is at least one cell.
template <typename Visit>
void ListPlan::eachShape(const Choice& choice, const Visit& visit) {
  links_.clear();
  for (std::size_t link = 0; link < snapshot_.links.size(); ++link) {
    const std::size_t cell = cellOfLink(snapshot_.links[link], choice);
    if (cell != kOutside) {
      const bool inGap = choice.hidden > 0 && cell == choice.front;
      links_.emplace_back(cell, labelColumns(link, inGap));
    }
  }
  std::size_t cell = 0;
  // A cell is as wide as the widest of its lines, each cut to the room a
  // cell has; only a box that cannot be cut further (one column for each
  // field) may be wider.
  const auto emit = [&](Shape shape) {
    std::size_t labelled = 0;
    for (const auto& [at, columns] : links_) {
      if (at == cell) {
        // The 2 columns are the ", " between labels: "head" and "stop (moved)" need 4 + 2 + 12 =
        // 18.
        labelled += (labelled > 0 ? 2 : 0) + columns;
        shape.labels = true;
      }
    }
    if (shape.labels) {
      shape.columns = std::max({shape.columns, labelled, std::size_t{2}});
    }
    shape.columns = std::min(shape.columns, space_.cell);
    shape.columns = std::max(shape.columns, shape.box);
    visit(shape);
    ++cell;
  };
  const auto node = [&](std::size_t i) {
    const Measured& measured = this->measured(i);
    emit({std::max(measured.marksColumns, measured.address.columns), measured.box, false,
          measured.marks.count > 0});
  };
  for (std::size_t i = 0; i < choice.front; ++i) {
    node(i);
  }
  if (choice.hidden > 0) {
    emit({gapColumns(choice), 0, false, false});
  }
  for (std::size_t i = candidates_.size() - choice.back; i < candidates_.size(); ++i) {
    node(i);
  }
  emit({endColumns_, 0, false, false});
}

// Has to agree with the numbering at the end of rows(). A row with a box, labels, marks and
// addresses takes 3 + 2 + 1 + 1 = 7 lines; one with only the gap or the end takes 1.
std::size_t ListPlan::rowLines(const Shape& row) const {
  std::size_t lines = row.box > 0 ? 3 : 1;
  lines += row.labels ? 2 : 0;
  lines += row.marks ? 1 : 0;
  lines += row.box > 0 && space_.geometry.detail == Detail::addresses ? 1 : 0;
  return lines;
}

// Returns the cell's start column and whether it begins a row. At width 80, a cell ending at
// column 60 puts the next start at 65: 15 columns still fit, while 16 move to a new row at column
// 5, behind its arrow. A cell in an empty row is placed however wide it is, so no row stays empty.
std::pair<std::size_t, bool> ListPlan::place(Wrap& wrap, const Shape& shape) const {
  std::size_t start =
      wrap.rowEmpty ? (wrap.firstRow ? 0 : arrowColumns) : wrap.column + arrowColumns;
  if (!wrap.rowEmpty && start + shape.columns > space_.geometry.width) {
    // The finished row's lines are added before its shape is reset, as they depend on what the row
    // held.
    wrap.lines += rowLines(wrap.row);
    wrap.row = Shape{};
    wrap.firstRow = false;
    start = arrowColumns;
    wrap.rowEmpty = true;
  }
  const bool begins = wrap.rowEmpty;
  wrap.column = start + shape.columns;
  wrap.rowEmpty = false;
  wrap.row.box = std::max(wrap.row.box, shape.box);
  wrap.row.labels = wrap.row.labels || shape.labels;
  wrap.row.marks = wrap.row.marks || shape.marks;
  return {start, begins};
}

// The last row is still open when the walk ends, so its lines are added here.
std::size_t ListPlan::linesOf(const Wrap& wrap) const { return wrap.lines + rowLines(wrap.row); }

const Measured& ListPlan::measured(std::size_t i) {
  if (measured_[i].node == nullptr) {
    measured_[i] = measureNode(layout_, snapshot_, *candidates_[i], space_);
  }
  return measured_[i];
}

void ListPlan::rows(std::size_t shown, std::size_t first) {
  Layout& layout = layout_;
  const Choice picked = choice(shown);
  std::vector<Shape> shapes;
  std::vector<std::pair<std::size_t, bool>> starts;
  shapes.reserve(picked.front + picked.back + 2);
  starts.reserve(picked.front + picked.back + 2);
  Wrap wrap;
  // This walk also measures each chosen node not measured yet, which lets the loop below read
  // measured_ directly.
  eachShape(picked, [&](const Shape& shape) {
    shapes.push_back(shape);
    starts.push_back(place(wrap, shape));
  });

  // The cells, in order, each row a stretch of them.
  const bool gap = picked.hidden > 0;
  const std::size_t backFrom = picked.front + (gap ? 1 : 0);
  const std::size_t firstCell = layout.cells.size();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (starts[i].second) {
      Row row;
      row.cells.first = layout.cells.size();
      layout.rows.push_back(row);
    }
    ++layout.rows.back().cells.count;
    Cell cell;
    const bool node = i < picked.front || (i >= backFrom && i - backFrom < picked.back);
    if (node) {
      // Back cells map to the tail of the candidates: with 10 candidates, 3 in front, a gap and 2
      // at the back, cell 4 is candidate 10 - 2 + 0 = 8.
      const Measured& measured =
          measured_[i < picked.front ? i : candidates_.size() - picked.back + (i - backFrom)];
      cell.node = measured.node;
      cell.tone = boxTone(measured);
      cell.compartments = measured.compartments;
      cell.boxColumns = measured.box;
      cell.marks = measured.marks;
      cell.address = measured.address;
    } else if (gap && i == picked.front) {
      cell.kind = CellKind::gap;
      cell.text = cut(layout, gapText(picked), space_, space_.cell);
      cell.boxColumns = cell.text.columns;
    } else {
      cell.kind = CellKind::end;
      cell.text = cut(layout, endText_, space_, space_.cell);
      cell.boxColumns = cell.text.columns;
    }
    cell.columns = shapes[i].columns;
    cell.column = starts[i].first;
    if (i > 0) {
      // This reference holds only until the push_back below, which may move the cells.
      const Cell& before = layout.cells.back();
      // At the program's end the nodes are those never released, in the
      // order the list last had them: an arrow only where one links to the
      // next.
      cell.arrowIn = true;
      if (snapshot_.atExit && before.kind == CellKind::node && cell.kind != CellKind::gap) {
        // The end cell has no node, so there the link is compared with null.
        cell.arrowIn = before.node->next == (cell.node != nullptr ? cell.node->address : 0);
      }
      // The arrow starts at the box's edge, not the cell's. A box of 12 at column 15 in a cell
      // widened to 20 by its label has its arrow run from 27 to the next cell at 40.
      cell.arrowFrom = starts[i].second ? 0 : before.column + before.boxColumns;
      cell.arrowTone =
          before.kind == CellKind::node && before.node->marks.rewired ? Tone::rewired : Tone::plain;
    }
    layout.cells.push_back(cell);
  }

  // The labels above each cell, in the order the program names its links.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    Cell& cell = layout.cells[firstCell + i];
    cell.labels.first = layout.labels.size();
    for (std::size_t link = 0; link < snapshot_.links.size(); ++link) {
      const NamedLink& named = snapshot_.links[link];
      if (cellOfLink(named, picked) != i) {
        continue;
      }
      std::string raw = named.name;
      raw += named.moved ? " (moved)" : "";
      if (cell.kind == CellKind::gap) {
        raw += std::string(" (node ") + withCommas(named.position + 1) + ")";
      }
      // Labels are appended cell by cell, so once this cell has one, the last label in the list is
      // its own. The next starts 2 columns after it, leaving room for ", ".
      const std::size_t used = cell.labels.count == 0 ? 0
                                                      : layout.labels.back().text.column +
                                                            layout.labels.back().text.columns + 2;
      const std::size_t width = shapes[i].columns;
      Label label{cut(layout, raw, space_, width > used ? width - used : 0,
                      named.moved ? Tone::rewired : Tone::plain),
                  &named};
      label.text.column = std::min(used, width);
      layout.labels.push_back(label);
      ++cell.labels.count;
    }
  }

  // Numbers every row in the layout, so the rows must have been empty before this call. Lines are
  // given from top to bottom, and only to parts that some cell of the row has.
  std::size_t line = first;
  for (Row& row : layout.rows) {
    bool box = false;
    bool labels = false;
    bool marks = false;
    for (const Cell& cell : layout.of(row)) {
      box = box || cell.kind == CellKind::node;
      labels = labels || cell.labels.count > 0;
      marks = marks || cell.marks.count > 0;
    }
    if (labels) {
      row.labelLine = line++;
      row.pointerLine = line++;
    }
    if (box) {
      row.topLine = line++;
    }
    row.middleLine = line++;
    if (box) {
      row.bottomLine = line++;
    }
    if (box && space_.geometry.detail == Detail::addresses) {
      row.addressLine = line++;
    }
    if (marks) {
      row.markLine = line++;
    }
  }
}

}  // namespace listview::fit
