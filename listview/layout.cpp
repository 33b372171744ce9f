// Laying a snapshot out: each candidate box is measured once, when a count
// of shown nodes first needs it (each released item once); how many are
// shown is found by counting, from widths alone, the lines a count would
// take; the chosen cells are placed last. Every text goes once into the
// layout's text, every part into its lists.
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <tuple>
#include <utility>

#include "history.h"
#include "text.h"

namespace listview {
namespace {

constexpr Glyphs kUnicode{"─", "│", "┌", "┐",  "└", "┘", "┬", "┴", "▶",
                          "↓", "…", "░", "──", "·", 1,   2,   1};
constexpr Glyphs kAscii{"-", "|",   "+", "+",  "+", "+", "+", "+", ">",
                        "v", "...", "?", "--", "-", 3,   2,   1};

// The space a drawing has, and what follows from it.
struct Space {
  const Geometry& geometry;
  const Glyphs& glyphs;
  std::size_t cell;  // the widest a cell may be: room for the arrow before it
  std::size_t item;  // the widest a released item may be: room for "released: "
};

constexpr std::size_t kReleasedIndent = 9;  // "released:"

std::string withCommas(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[i];
  }
  return grouped;
}

// The columns of withCommas(count), counted without writing it.
std::size_t commaColumns(std::size_t count) {
  std::size_t digits = 1;
  for (; count >= 10; count /= 10) {
    ++digits;
  }
  return digits + (digits - 1) / 3;
}

// Appends to the layout's text: the safe form of `bytes`, cut to `columns`
// with the ellipsis.
Placed cut(Layout& layout, std::string_view bytes, const Space& space, std::size_t columns,
           Tone tone = Tone::plain) {
  Placed placed;
  placed.at = layout.text.size();
  placed.columns = appendSafeText(layout.text, bytes, space.geometry.utf8, columns,
                                  space.glyphs.ellipsis, space.glyphs.ellipsisColumns);
  placed.size = layout.text.size() - placed.at;
  placed.tone = tone;
  return placed;
}

// Appends a text that is safe as it is, `columns` wide.
Placed asIs(Layout& layout, std::string_view text, std::size_t columns, Tone tone = Tone::plain) {
  Placed placed{layout.text.size(), text.size(), 0, columns, tone};
  layout.text.append(text);
  return placed;
}

// A box's compartments (or a released item's): the fields, and next with
// addresses, each cut so that the whole fits `limit` columns; the widest
// give way first. Appends them to the layout's compartments; returns them
// and the box's width.
std::pair<Stretch, std::size_t> fitCompartments(Layout& layout, std::span<const Field> fields,
                                                Address nextAddress, const Space& space,
                                                std::size_t limit) {
  const bool utf8 = space.geometry.utf8;
  const bool addresses = space.geometry.detail == Detail::addresses;
  std::string next;
  if (addresses) {
    next = "next ";
    next += pointerText(nextAddress);
  }
  // The compartments: the fields, then next; one empty one when there are
  // neither.
  const std::size_t count = std::max<std::size_t>(1, fields.size() + (addresses ? 1 : 0));
  const auto raw = [&](std::size_t i) -> std::string_view {
    if (i < fields.size()) {
      return fields[i].set ? std::string_view(fields[i].text) : space.glyphs.unset;
    }
    return next;
  };
  const auto kind = [&](std::size_t i) {
    if (i < fields.size()) {
      return fields[i].set ? FieldKind::field : FieldKind::unset;
    }
    return addresses ? FieldKind::next : FieldKind::field;
  };
  // Their widths before any is cut: on the stack for the few a node has.
  constexpr std::size_t kFew = 8;
  std::size_t few[kFew];
  std::vector<std::size_t> many(count > kFew ? count : 0);
  const std::span<std::size_t> natural(count > kFew ? many.data() : few, count);
  std::size_t widest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    natural[i] = safeColumns(raw(i), utf8, limit);
    widest = std::max(widest, natural[i]);
  }
  // Each compartment takes its text and three columns (a blank either side
  // and the line after it); the box one more for its left line.
  const std::size_t frame = 1 + 3 * count;
  const std::size_t budget = limit > frame ? limit - frame : 0;
  auto total = [natural](std::size_t cap) {
    std::size_t sum = 0;
    for (std::size_t width : natural) {
      sum += std::min(width, cap);
    }
    return sum;
  };
  std::size_t cap = widest;
  if (total(cap) > budget) {
    std::size_t low = 1;  // a compartment keeps a column when it can
    std::size_t high = widest;
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (total(middle) <= budget) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    cap = low;
  }
  std::size_t spare = budget > total(cap) ? budget - total(cap) : 0;
  std::size_t column = 2;
  const Stretch made{layout.compartments.size(), count};
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t width = std::min(natural[i], cap);
    if (natural[i] > cap && spare > 0) {
      ++width;
      --spare;
    }
    // A text that fits whole is made safe in one pass; one that does not is
    // cut.
    Placed text;
    if (natural[i] <= width) {
      text.at = layout.text.size();
      appendSafeText(layout.text, raw(i), utf8);
      text.size = layout.text.size() - text.at;
      text.columns = natural[i];
    } else {
      text = cut(layout, raw(i), space, width);
    }
    text.column = column;
    column += text.columns + 3;
    layout.compartments.push_back(Compartment{text, kind(i)});
  }
  return {made, column - 1};  // the left line, and each compartment's text and three columns
}

// A candidate node, measured once: its parts in the layout's lists.
struct Measured {
  const Node* node = nullptr;  // null: not measured yet
  bool changed = false;        // its texts, read to measure it, changed at this step
  Stretch compartments;
  std::size_t box = 0;
  Stretch marks;
  std::size_t marksColumns = 0;
  Placed address;
};

Measured measureNode(Layout& layout, const Snapshot& snapshot, const Node& node,
                     const Space& space) {
  Measured measured;
  measured.node = &node;
  const NodeFields texts = fieldsOf(snapshot, node);
  measured.changed = texts.changed;
  std::tie(measured.compartments, measured.box) =
      fitCompartments(layout, texts.fields, node.next, space, space.cell);
  measured.marks.first = layout.marks.size();
  // The words are plain ASCII: one that fits is written as it is.
  const auto addMark = [&](bool on, std::string_view word, Tone tone) {
    if (!on) {
      return;
    }
    const std::size_t separator = measured.marks.count == 0 ? 0 : 2;
    const std::size_t used = measured.marksColumns + separator;
    const std::size_t room = space.cell > used ? space.cell - used : 0;
    Placed mark = word.size() <= room ? asIs(layout, word, word.size(), tone)
                                      : cut(layout, word, space, room, tone);
    mark.column = used;
    measured.marksColumns = used + mark.columns;
    layout.marks.push_back(mark);
    ++measured.marks.count;
  };
  addMark(node.marks.linked, "new", Tone::linked);
  addMark(node.marks.rewired, "relinked", Tone::rewired);
  addMark(measured.changed, "edited", Tone::changed);
  if (space.geometry.detail == Detail::addresses) {
    measured.address =
        cut(layout, std::string("at ") + pointerText(node.address), space, space.cell);
  }
  return measured;
}

// Which nodes of a run (the list, or the released ones) a choice shows:
// the first `front` and the last `back` of the copied ones.
struct Choice {
  std::size_t front = 0;
  std::size_t back = 0;
  std::size_t hidden = 0;  // the nodes between them, left out
};

// Shows `shown` of the `copied` nodes of a run of `length`, whose copies
// have a gap at `gapAt` when some were not copied: as many of each end,
// the front taking the odd one.
Choice choose(std::size_t shown, std::size_t copied, std::size_t gapAt, std::size_t length) {
  const bool gap = length > copied;
  const std::size_t frontRoom = gap ? std::min(gapAt, copied) : copied;
  const std::size_t backRoom = gap ? copied - frontRoom : copied;
  Choice choice;
  choice.front = std::min((shown + 1) / 2, frontRoom);
  choice.back = std::min(shown - choice.front, backRoom);
  choice.front = std::min(shown - choice.back, frontRoom);
  choice.hidden = length - choice.front - choice.back;
  return choice;
}

// The copies worth measuring when no drawing can show more than `most` of
// a run: the first `front` and the last `back`, all of them when they are
// few enough.
struct Reach {
  std::size_t front = 0;
  std::size_t back = 0;
};

Reach reachOf(std::size_t most, std::size_t copied, std::size_t gapAt, std::size_t length) {
  if (copied <= most) {
    const std::size_t front = length > copied ? std::min(gapAt, copied) : copied;
    return {front, copied - front};
  }
  const Choice widest = choose(most, copied, gapAt, length);
  return {widest.front, widest.back};
}

// The largest count from `fewest` to `most` whose lines fit `budget`,
// counting lines with `lines`, which grow with the count; `fewest` when
// none fits. The counts tried double until one does not fit, and the
// answer is then found between the last two: so a short screen never asks
// for the measures of more boxes than twice what it shows.
template <typename Lines>
std::size_t largestFitting(std::size_t fewest, std::size_t most, std::size_t budget,
                           const Lines& lines) {
  if (most <= fewest || lines(fewest) > budget) {
    return std::min(fewest, most);
  }
  std::size_t fits = fewest;  // known to fit
  std::size_t fails = 0;      // known not to fit, once set
  for (std::size_t next = std::max<std::size_t>(2 * fewest, fewest + 1);; next *= 2) {
    next = std::min(next, most);
    if (lines(next) <= budget) {
      fits = next;
      if (next == most) {
        return most;
      }
    } else {
      fails = next;
      break;
    }
  }
  while (fails - fits > 1) {
    const std::size_t middle = fits + (fails - fits) / 2;
    if (lines(middle) <= budget) {
      fits = middle;
    } else {
      fails = middle;
    }
  }
  return fits;
}

// The lines of the list's rows for a choice, and the places of its cells.
// One pass over the widths serves both the counting and the placing; the
// counting keeps nothing.
class ListPlan {
 public:
  // `candidates` are the first `gapAt` copied nodes and the last ones; the
  // nodes between them are left out by any drawing. Each is measured when
  // a choice first needs it.
  ListPlan(Layout& layout, const Snapshot& snapshot, std::vector<const Node*> candidates,
           std::size_t gapAt, const Space& space)
      : layout_(layout),
        snapshot_(snapshot),
        candidates_(std::move(candidates)),
        measured_(candidates_.size()),
        gapAt_(gapAt),
        space_(space) {
    endText_ = snapshot.cut ? std::string(space.glyphs.ellipsis) + " not followed further" : "null";
    endColumns_ = safeColumns(endText_, true, space.cell);
    nameColumns_.reserve(snapshot.links.size());
    links_.reserve(snapshot.links.size());
    for (const NamedLink& link : snapshot.links) {
      nameColumns_.push_back(safeColumns(link.name, space.geometry.utf8, space.cell));
    }
    marksBefore_.reserve(candidates_.size() + 1);
    marksBefore_.emplace_back(0, 0);
    for (const Node* node : candidates_) {
      const auto [linked, rewired] = marksBefore_.back();
      marksBefore_.emplace_back(linked + (node->marks.linked ? 1 : 0),
                                rewired + (node->marks.rewired ? 1 : 0));
    }
  }

  std::size_t candidates() const { return candidates_.size(); }

  Choice choice(std::size_t shown) const {
    return choose(shown, candidates_.size(), gapAt_, snapshot_.length);
  }

  // The lines the rows of a choice take; the last count asked for is kept,
  // as the one chosen is asked for again.
  std::size_t lines(std::size_t shown) {
    if (shown != counted_.first) {
      Wrap wrap;
      eachShape(choice(shown), [this, &wrap](const Shape& shape) { place(wrap, shape); });
      counted_ = {shown, linesOf(wrap)};
    }
    return counted_.second;
  }

  // Makes the rows of a choice into the layout, their lines from `first`.
  void rows(std::size_t shown, std::size_t first);

 private:
  // What the wrapping needs of a cell.
  struct Shape {
    std::size_t columns = 0;
    std::size_t box = 0;  // a node's box; 0 for the gap and the end
    bool labels = false;
    bool marks = false;
  };

  // The rows cells make as they come: a row takes cells while they fit the
  // width, each after an arrow; a row after the first starts with one.
  struct Wrap {
    std::size_t lines = 0;  // of the rows before this one
    std::size_t column = 0;
    bool rowEmpty = true;
    bool firstRow = true;
    Shape row;  // what this row holds: any box, labels, marks
  };

  // Where the links go for a choice: the cell each stands above, or none.
  enum : std::size_t { kOutside = static_cast<std::size_t>(-1) };

  std::size_t cellOfLink(const NamedLink& link, const Choice& choice) const {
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

  // A label's text before it is cut: the name, then what it says more.
  std::size_t labelColumns(std::size_t link, bool inGap) const {
    const NamedLink& named = snapshot_.links[link];
    std::size_t columns = nameColumns_[link] + (named.moved ? 8 : 0);
    if (inGap) {
      columns += 8 + commaColumns(named.position + 1);  // " (node N)"
    }
    return columns;
  }

  // What the gap stands for: the nodes left out, and how many of them the
  // step linked and rewired.
  struct Left {
    std::size_t hidden = 0;
    std::size_t linked = 0;
    std::size_t rewired = 0;
  };

  Left leftOut(const Choice& choice) const {
    const std::size_t count = candidates_.size();
    const auto shown = [&](auto of) {
      return of(marksBefore_[choice.front]) + of(marksBefore_[count]) -
             of(marksBefore_[count - choice.back]);
    };
    const std::size_t linked = shown([](const auto& marks) { return marks.first; });
    const std::size_t rewired = shown([](const auto& marks) { return marks.second; });
    const auto less = [](std::size_t all, std::size_t some) { return all > some ? all - some : 0; };
    return Left{choice.hidden, less(snapshot_.linkedCount, linked),
                less(snapshot_.rewiredCount, rewired)};
  }

  // "… 9,990 more, 1 new, 1 relinked …"
  std::string gapText(const Choice& choice) const {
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

  // The columns of gapText, counted without writing it.
  std::size_t gapColumns(const Choice& choice) const {
    const Left left = leftOut(choice);
    std::size_t columns = 2 * space_.glyphs.ellipsisColumns + 7 + commaColumns(left.hidden);
    columns += left.linked > 0 ? 6 + commaColumns(left.linked) : 0;
    columns += left.rewired > 0 ? 11 + commaColumns(left.rewired) : 0;
    return std::min(columns, space_.cell);
  }

  // Calls `visit` with the shape of each cell of a choice, in order: the
  // first nodes, the gap, the last nodes, the end.
  template <typename Visit>
  void eachShape(const Choice& choice, const Visit& visit) {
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

  std::size_t rowLines(const Shape& row) const {
    std::size_t lines = row.box > 0 ? 3 : 1;
    lines += row.labels ? 2 : 0;
    lines += row.marks ? 1 : 0;
    lines += row.box > 0 && space_.geometry.detail == Detail::addresses ? 1 : 0;
    return lines;
  }

  // Places the next cell: its column, and whether it begins a row.
  std::pair<std::size_t, bool> place(Wrap& wrap, const Shape& shape) const {
    std::size_t start =
        wrap.rowEmpty ? (wrap.firstRow ? 0 : arrowColumns) : wrap.column + arrowColumns;
    if (!wrap.rowEmpty && start + shape.columns > space_.geometry.width) {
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

  std::size_t linesOf(const Wrap& wrap) const { return wrap.lines + rowLines(wrap.row); }

  const Measured& measured(std::size_t i) {
    if (measured_[i].node == nullptr) {
      measured_[i] = measureNode(layout_, snapshot_, *candidates_[i], space_);
    }
    return measured_[i];
  }

  Layout& layout_;
  const Snapshot& snapshot_;
  std::vector<const Node*> candidates_;
  std::vector<Measured> measured_;
  std::size_t gapAt_;
  const Space& space_;
  std::string endText_;  // null, or where the walk stopped
  std::size_t endColumns_ = 0;
  std::vector<std::size_t> nameColumns_;
  // How many of the candidates before each were linked and rewired.
  std::vector<std::pair<std::size_t, std::size_t>> marksBefore_;
  std::vector<std::pair<std::size_t, std::size_t>> links_;  // cell, columns
  std::pair<std::size_t, std::size_t> counted_{noLine, 0};  // a count, and its lines
};

Tone boxTone(const Measured& measured) {
  if (measured.node->marks.linked) {
    return Tone::linked;
  }
  return measured.changed ? Tone::changed : Tone::plain;
}

void ListPlan::rows(std::size_t shown, std::size_t first) {
  Layout& layout = layout_;
  const Choice picked = choice(shown);
  std::vector<Shape> shapes;
  std::vector<std::pair<std::size_t, bool>> starts;
  shapes.reserve(picked.front + picked.back + 2);
  starts.reserve(picked.front + picked.back + 2);
  Wrap wrap;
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
      const Cell& before = layout.cells.back();
      cell.arrowIn = true;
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

// The released line: "released:" and its items, wrapped with an indent.
class ReleasedPlan {
 public:
  // Measures the released nodes that a drawing of `most` items could show.
  ReleasedPlan(Layout& layout, const Snapshot& snapshot, const Space& space, std::size_t most)
      : layout_(layout), snapshot_(snapshot), space_(space) {
    const std::vector<Node>& nodes = snapshot.released;
    const Reach reach = reachOf(most, nodes.size(), snapshot.releasedGapAt,
                                std::max(snapshot.releasedCount, nodes.size()));
    gapAt_ = reach.front;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (i < reach.front || i >= nodes.size() - reach.back) {
        ReleasedItem item;
        item.node = &nodes[i];
        std::tie(item.compartments, item.columns) =
            fitCompartments(layout, nodes[i].fields, nodes[i].next, space, space.item);
        items_.push_back(item);
      }
    }
  }

  bool any() const { return snapshot_.releasedCount > 0 || !items_.empty(); }
  std::size_t copied() const { return items_.size(); }
  std::size_t count() const { return std::max(snapshot_.releasedCount, items_.size()); }

  Choice choice(std::size_t shown) const { return choose(shown, items_.size(), gapAt_, count()); }

  std::size_t lines(std::size_t shown) const {
    if (!any()) {
      return 0;
    }
    std::vector<std::size_t> widths = widthsOf(choice(shown));
    return wrap(widths, nullptr);
  }

  // Puts the items of a choice into the layout, placed from line `first`.
  void items(std::size_t shown, std::size_t first) {
    const Choice picked = choice(shown);
    std::vector<std::size_t> widths = widthsOf(picked);
    std::vector<std::pair<std::size_t, std::size_t>> places;
    wrap(widths, &places);
    std::vector<ReleasedItem>& out = layout_.released;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i == picked.front && picked.hidden > 0) {
        out.push_back(gapItem(picked));
      }
      if (i < picked.front || i >= items_.size() - picked.back) {
        out.push_back(items_[i]);
      }
    }
    if (items_.empty() && picked.hidden > 0) {
      out.push_back(gapItem(picked));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].line = first + places[i].first;
      out[i].column = places[i].second;
    }
  }

 private:
  ReleasedItem gapItem(const Choice& choice) const {
    ReleasedItem gap;
    gap.text = cut(layout_, gapText(choice), space_, space_.item);
    gap.columns = gap.text.columns;
    return gap;
  }

  std::string gapText(const Choice& choice) const {
    return std::string(space_.glyphs.ellipsis) + " " + withCommas(choice.hidden) + " more " +
           std::string(space_.glyphs.ellipsis);
  }

  std::vector<std::size_t> widthsOf(const Choice& choice) const {
    std::vector<std::size_t> widths;
    const std::size_t gap = safeColumns(gapText(choice), true, space_.item);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i == choice.front && choice.hidden > 0) {
        widths.push_back(gap);
      }
      if (i < choice.front || i >= items_.size() - choice.back) {
        widths.push_back(items_[i].columns);
      }
    }
    if (items_.empty() && choice.hidden > 0) {
      widths.push_back(gap);
    }
    return widths;
  }

  // Each item after a blank; a line that has an item and cannot take the
  // next ends, and the next starts under the first item.
  std::size_t wrap(const std::vector<std::size_t>& widths,
                   std::vector<std::pair<std::size_t, std::size_t>>* places) const {
    std::size_t line = 0;
    std::size_t column = kReleasedIndent;
    for (std::size_t width : widths) {
      if (column > kReleasedIndent && column + 1 + width > space_.geometry.width) {
        ++line;
        column = kReleasedIndent;
      }
      if (places != nullptr) {
        places->emplace_back(line, column + 1);
      }
      column += 1 + width;
    }
    return line + 1;
  }

  Layout& layout_;
  const Snapshot& snapshot_;
  const Space& space_;
  std::vector<ReleasedItem> items_;
  std::size_t gapAt_ = 0;
};

// The first line: the step, its caption, the list's length. The caption
// gives way first when the width is short.
Placed headerOf(Layout& layout, const Snapshot& snapshot, const Space& space) {
  const Glyphs& glyphs = space.glyphs;
  const std::string step = std::to_string(snapshot.step);
  const std::string length = withCommas(snapshot.length);
  const std::string_view nodes = snapshot.length == 1 ? " node " : " nodes ";
  const std::size_t width = space.geometry.width;
  // "── step 12" and " · 3 nodes ──", all of it ASCII but the glyphs.
  const std::size_t fixed = glyphs.ruleColumns + 6 + step.size() + 2 + glyphs.dotColumns +
                            length.size() + nodes.size() + glyphs.ruleColumns;
  std::string line;
  line.reserve(64 + snapshot.caption.size());
  line.append(glyphs.rule).append(" step ").append(step);
  std::size_t columns = fixed;
  bool fits = fixed <= width;
  if (!snapshot.caption.empty()) {
    const std::size_t room = width > fixed + 2 ? width - fixed - 2 : 0;
    line += ": ";
    if (room > glyphs.ellipsisColumns) {
      columns += 2 + appendSafeText(line, snapshot.caption, space.geometry.utf8, room,
                                    glyphs.ellipsis, glyphs.ellipsisColumns);
    } else {
      appendSafeText(line, snapshot.caption, space.geometry.utf8);
      fits = false;
    }
  }
  line.append(" ").append(glyphs.dot).append(" ").append(length).append(nodes).append(glyphs.rule);
  if (fits) {
    return asIs(layout, line, columns);
  }
  // The line is safe already: cutting it again changes nothing but its
  // length.
  return cut(layout, line, space, width);
}

}  // namespace

const Glyphs& glyphsFor(bool utf8) { return utf8 ? kUnicode : kAscii; }

std::string pointerText(Address address) {
  char buffer[64];
  // Written as the programs write a link, with %p; the address is only shown.
  std::snprintf(buffer, sizeof buffer, "%p",
                reinterpret_cast<void*>(address));  // NOLINT(performance-no-int-to-ptr)
  return buffer;
}

void layOut(const Snapshot& snapshot, const Geometry& geometry, Layout& layout) {
  layout.text.clear();
  layout.compartments.clear();
  layout.labels.clear();
  layout.marks.clear();
  layout.cells.clear();
  layout.rows.clear();
  layout.released.clear();
  layout.notes.clear();
  layout.releasedLabel = Placed{};
  layout.releasedLine = noLine;

  const std::size_t width = std::max<std::size_t>(geometry.width, 1);
  Geometry fitted = geometry;
  fitted.width = width;
  const Space space{fitted, glyphsFor(geometry.utf8),
                    width > arrowColumns + 4 ? width - arrowColumns : width,
                    width > kReleasedIndent + 5 ? width - kReleasedIndent - 1 : width};

  layout.header = headerOf(layout, snapshot, space);

  for (const NamedLink& link : snapshot.links) {
    if (link.target != 0 && link.position == noPosition) {
      std::string raw = link.name + " points outside the list";
      if (geometry.detail == Detail::addresses) {
        raw += std::string(", at ") + pointerText(link.target);
      }
      layout.notes.push_back(Note{cut(layout, raw, space, width), 0, &link});
    }
  }

  // No drawing shows more boxes than rows of three lines, each of boxes of
  // four columns and their arrows, hold; nor more released items than
  // lines of five columns each. Only those are measured.
  const std::size_t height = geometry.height;
  const std::size_t lineRoom = height > 1 ? height - 1 : 1;
  const std::size_t mostBoxes = std::max<std::size_t>(
      2, std::max<std::size_t>(1, lineRoom / 3) *
             std::max<std::size_t>(1, (width + arrowColumns) / (4 + arrowColumns)));
  const std::size_t mostReleased = std::max<std::size_t>(
      2, lineRoom *
             std::max<std::size_t>(1, width > kReleasedIndent ? (width - kReleasedIndent) / 5 : 1));
  const std::vector<Node>& nodes = snapshot.nodes;
  const Reach reach = reachOf(mostBoxes, nodes.size(), snapshot.gapAt, snapshot.length);
  std::vector<const Node*> candidates;
  candidates.reserve(reach.front + reach.back);
  for (std::size_t i = 0; i < reach.front; ++i) {
    candidates.push_back(&nodes[i]);
  }
  for (std::size_t i = nodes.size() - reach.back; i < nodes.size(); ++i) {
    candidates.push_back(&nodes[i]);
  }
  ListPlan list(layout, snapshot, std::move(candidates), reach.front, space);
  ReleasedPlan released(layout, snapshot, space, mostReleased);

  // The list first, leaving the released line its fewest lines; then the
  // released line takes what is left.
  const std::size_t fixedLines = 1 + layout.notes.size();
  const std::size_t fewest = std::min<std::size_t>(2, list.candidates());
  const std::size_t fewestReleased = std::min<std::size_t>(2, released.copied());
  const std::size_t releasedLeast = released.lines(fewestReleased);
  const auto left = [height](std::size_t used) { return height > used ? height - used : 0; };
  const std::size_t shown =
      largestFitting(fewest, list.candidates(), left(fixedLines + releasedLeast),
                     [&list](std::size_t count) { return list.lines(count); });
  const std::size_t listLines = list.lines(shown);
  const std::size_t releasedShown =
      largestFitting(fewestReleased, released.copied(), left(fixedLines + listLines),
                     [&released](std::size_t count) { return released.lines(count); });

  list.rows(shown, 1);
  std::size_t line = 1 + listLines;
  if (released.any()) {
    layout.releasedLine = line;
    layout.releasedLabel = cut(layout, "released:", space, width);
    released.items(releasedShown, line);
    line += released.lines(releasedShown);
  }
  for (Note& note : layout.notes) {
    note.line = line++;
  }
  layout.lines = line;
  layout.columns = layout.header.columns;
  for (const Cell& cell : layout.cells) {
    layout.columns = std::max(layout.columns, cell.column + cell.columns);
  }
  for (const ReleasedItem& item : layout.released) {
    layout.columns = std::max(layout.columns, item.column + item.columns);
  }
  for (const Note& note : layout.notes) {
    layout.columns = std::max(layout.columns, note.text.columns);
  }
}

}  // namespace listview
