// The SVG renderer: each piece of the layout drawn at its column and line,
// a column kColumn units wide and a line kLine units high.
#include "svg.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "draw_assets.h"
#include "fit.h"
#include "layout.h"
#include "text.h"

namespace listview {
namespace {

constexpr std::size_t kColumn = 10;
constexpr std::size_t kLine = 20;
constexpr std::size_t kMargin = 8;
constexpr std::size_t kBaseline = 15;  // from the top of a line

// A piece of markup no longer than `most` bytes, written straight into the
// buffer: room is made once, and each part is copied into it in turn.
// Nothing is written when there is no memory (the buffer says so).
class Markup {
 public:
  Markup(Buffer& out, std::size_t most) : out_(out) {
    if ((!out.failed && out.capacity - out.size >= most) || makeRoom(out, most)) {
      at_ = out.data + out.size;
    }
  }
  ~Markup() {
    if (at_ != nullptr) {
      out_.size = static_cast<std::size_t>(at_ - out_.data);
    }
  }
  Markup(const Markup&) = delete;
  Markup& operator=(const Markup&) = delete;

  Markup& operator<<(std::string_view text) {
    if (at_ != nullptr) {
      std::memcpy(at_, text.data(), text.size());
      at_ += text.size();
    }
    return *this;
  }
  Markup& operator<<(std::size_t number) {
    if (at_ != nullptr) {
      at_ = writeDecimal(at_, number);
    }
    return *this;
  }

 private:
  Buffer& out_;
  char* at_ = nullptr;
};

// Room for a tag of a few attributes: its names, classes and numbers.
constexpr std::size_t kTag = 256;

// Where the drawing's line 1 begins: line 0, the step's own, is the page's.
struct Grid {
  std::size_t x(std::size_t column) const { return kMargin + column * kColumn; }
  std::size_t top(std::size_t line) const { return kMargin + (line - 1) * kLine; }
  std::size_t middle(std::size_t line) const { return top(line) + kLine / 2; }
  std::size_t baseline(std::size_t line) const { return top(line) + kBaseline; }
};

// A text element's start; `classes` may be empty.
void openText(Buffer& out, std::string_view classes, std::size_t x, std::size_t y) {
  Markup tag(out, kTag);
  tag << "<text";
  if (!classes.empty()) {
    tag << " class=\"" << classes << "\"";
  }
  tag << " x=\"" << x << "\" y=\"" << y << "\">";
}

void appendText(Buffer& out, std::string_view text) {
  appendEscaped(out, text.data(), text.size());
}

void text(Buffer& out, std::string_view classes, std::size_t x, std::size_t y,
          std::string_view body) {
  openText(out, classes, x, y);
  appendText(out, body);
  append(out, "</text>");
}

// A path of one line: from (x, y) across to x `to` (H), or down to y `to`
// (V). Its arrow head, if any, comes from its class (see svgStyle).
void path(Buffer& out, std::string_view classes, char command, std::size_t x, std::size_t y,
          std::size_t to) {
  Markup(out, kTag) << "<path class=\"" << classes << "\" d=\"M" << x << " " << y
                    << std::string_view(&command, 1) << to << "\"/>";
}

// A box's rectangle, from x `left` to `right` and `height` high from y `top`.
void rect(Buffer& out, std::size_t left, std::size_t right, std::size_t top, std::size_t height) {
  Markup(out, kTag) << "<rect class=\"box\" x=\"" << left << "\" y=\"" << top << "\" width=\""
                    << (right > left ? right - left : 0) << "\" height=\"" << height
                    << "\" rx=\"3\"/>";
}

// A rectangle around `columns` columns from `column`, from the middle of
// line `top` to the middle of line `bottom`, with a divider after each
// compartment but the last.
void box(Buffer& out, const Grid& grid, std::size_t column, std::size_t columns, std::size_t top,
         std::size_t bottom, std::span<const Compartment> compartments) {
  const std::size_t left = grid.x(column) + kColumn / 2;
  const std::size_t right = grid.x(column + columns - 1) + kColumn / 2;
  rect(out, left, right, grid.middle(top), grid.middle(bottom) - grid.middle(top));
  for (std::size_t i = 0; i + 1 < compartments.size(); ++i) {
    const Placed& text = compartments[i].text;
    const std::size_t divider = grid.x(column + text.column + text.columns + 1) + kColumn / 2;
    path(out, "divider", 'V', divider, grid.middle(top), grid.middle(bottom));
  }
}

void fields(Buffer& out, const Layout& layout, const Grid& grid, std::size_t column,
            std::size_t line, std::span<const Compartment> compartments) {
  for (const Compartment& compartment : compartments) {
    if (compartment.kind != FieldKind::next) {
      text(out, compartment.kind == FieldKind::unset ? "field unset" : "field",
           grid.x(column + compartment.text.column), grid.baseline(line),
           layout.of(compartment.text));
    }
  }
}

void nextAddress(Buffer& out, const Layout& layout, const Grid& grid, std::size_t column,
                 std::size_t line, std::span<const Compartment> compartments) {
  for (const Compartment& compartment : compartments) {
    if (compartment.kind == FieldKind::next) {
      text(out, "address", grid.x(column + compartment.text.column), grid.baseline(line),
           layout.of(compartment.text));
    }
  }
}

// A named link's name as an attribute, in the safe form its label shows.
void appendName(Buffer& out, const NamedLink& link) {
  append(out, " data-name=\"");
  appendText(out, safeText(link.name, true));
  append(out, "\">");
}

const char* markClass(Tone tone) {
  switch (tone) {
    case Tone::linked:
      return "linked";
    case Tone::rewired:
      return "rewired";
    case Tone::changed:
      return "changed";
    default:
      return "plain";
  }
}

// Where an arrow that leaves `cell` starts, from the cell's left edge: the
// right edge of a node's box, or just after the gap's text.
std::size_t outOf(const Cell& cell) {
  return cell.kind == CellKind::node ? cell.boxColumns * kColumn - kColumn / 2
                                     : cell.boxColumns * kColumn + 2;
}

// The lines a cell needs around its row's middle line, as the words of its
// data-parts, where it needs any: "box" (a line above it and one below),
// "labels" (two lines above: the names and their pointers), "address" (a
// line under the box), "marks" (a line under all). From them a page's
// script lays the rows out again (reflow.js).
void appendParts(Buffer& out, const Row& row, const Cell& cell) {
  bool any = false;
  const auto part = [&](bool has, const char* word) {
    if (has) {
      append(out, any ? " " : " data-parts=\"");
      append(out, word);
      any = true;
    }
  };
  const bool node = cell.kind == CellKind::node;
  part(node, "box");
  part(cell.labels.count > 0, "labels");
  part(node && row.addressLine != noLine, "address");
  part(cell.marks.count > 0, "marks");
  if (any) {
    append(out, "\"");
  }
}

// The arrow into `cell` from `before`, the cell before it in the list, on
// `row` or, when `cell` begins a row, on `beforeRow`: across to it, or, from
// the row before, one connector that leaves the box it comes from to its
// right, goes down into the space between the rows, back to the margin, down
// to the row's middle line and across into the cell.
void arrowInto(Buffer& out, const Grid& grid, const Row& row, const Cell& cell,
               const Row& beforeRow, const Cell& before) {
  const std::string_view classes = cell.arrowTone == Tone::rewired ? "arrow rewired" : "arrow";
  const std::size_t startX = grid.x(before.column) + outOf(before);
  const std::size_t endX = grid.x(cell.column) - 3;
  const std::size_t middle = grid.middle(row.middleLine);
  if (&beforeRow == &row) {
    path(out, classes, 'H', startX, middle, endX);
    return;
  }
  const std::size_t firstLine = row.labelLine != noLine ? row.labelLine
                                : row.topLine != noLine ? row.topLine
                                                        : row.middleLine;
  Markup(out, kTag) << "<path class=\"" << classes << "\" d=\"M" << startX << " "
                    << grid.middle(beforeRow.middleLine) << "H"
                    << grid.x(before.column + before.columns) + kColumn / 2 << "V"
                    << grid.top(firstLine) << "H" << grid.x(0) + 2 << "V" << middle << "H" << endX
                    << "\"/>";
}

// A cell of the list in a group of its own, which says what a page's script
// needs to lay the list out again for another width (reflow.js): in its
// data-cell its left edge, its width, where an arrow that leaves it starts
// (from its left edge) and its row's middle line; in its data-parts the
// lines it needs around that line. Its arrow in, if any, comes first.
void drawCell(Buffer& out, const Layout& layout, const Grid& grid, const Row& row, const Cell& cell,
              const Row* beforeRow, const Cell* before, const NodeNumbers* numbers) {
  Markup(out, kTag) << "<g class=\"cell\" data-cell=\"" << grid.x(cell.column) << " "
                    << cell.columns * kColumn << " " << outOf(cell) << " "
                    << grid.middle(row.middleLine) << "\"";
  appendParts(out, row, cell);
  append(out, ">");
  if (cell.arrowIn && before != nullptr) {
    arrowInto(out, grid, row, cell, *beforeRow, *before);
  }
  // The links over one cell stand together, "head, end", over one arrow,
  // as the terminal writes them.
  const std::span<const Label> labels = layout.labelsOf(cell);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Label& label = labels[i];
    if (i > 0 && label.text.column >= 2) {
      text(out, "separator", grid.x(cell.column + label.text.column - 2),
           grid.baseline(row.labelLine), ",");
    }
    append(out, label.link->moved ? "<g class=\"link moved\"" : "<g class=\"link\"");
    appendName(out, *label.link);
    text(out, {}, grid.x(cell.column + label.text.column), grid.baseline(row.labelLine),
         layout.of(label.text));
    if (i == 0) {
      const std::size_t x = grid.x(cell.column + 1) + kColumn / 2;
      const std::size_t end =
          cell.kind == CellKind::node ? grid.middle(row.topLine) - 2 : grid.top(row.middleLine) + 2;
      path(out, "pointer", 'V', x, grid.top(row.pointerLine), end);
    }
    append(out, "</g>");
  }
  if (cell.kind != CellKind::node) {
    append(out, cell.kind == CellKind::gap ? "<g class=\"gap\">" : "<g class=\"null\">");
    text(out, {}, grid.x(cell.column), grid.baseline(row.middleLine), layout.of(cell.text));
    append(out, "</g></g>");
    return;
  }
  append(out, cell.tone == Tone::linked    ? "<g class=\"node linked\""
              : cell.tone == Tone::changed ? "<g class=\"node changed\""
                                           : "<g class=\"node\"");
  if (numbers != nullptr) {
    Markup(out, kTag) << " data-node=\"" << numbers->of(numbers->context, cell.node->address)
                      << "\"";
  }
  append(out, ">");
  const std::span<const Compartment> compartments = layout.of(cell);
  box(out, grid, cell.column, cell.boxColumns, row.topLine, row.bottomLine, compartments);
  fields(out, layout, grid, cell.column, row.middleLine, compartments);
  append(out, "</g>");
  if (row.addressLine != noLine && cell.address.size > 0) {
    text(out, "address", grid.x(cell.column), grid.baseline(row.addressLine),
         layout.of(cell.address));
  }
  nextAddress(out, layout, grid, cell.column, row.middleLine, compartments);
  const std::span<const Placed> marks = layout.marksOf(cell);
  if (!marks.empty()) {
    openText(out, "mark", grid.x(cell.column), grid.baseline(row.markLine));
    for (std::size_t i = 0; i < marks.size(); ++i) {
      append(out, i > 0 ? ", <tspan class=\"" : "<tspan class=\"");
      append(out, markClass(marks[i].tone));
      append(out, "\">");
      appendText(out, layout.of(marks[i]));
      append(out, "</tspan>");
    }
    append(out, "</text>");
  }
  append(out, "</g>");
}

// A row of nodes apart from the list: the released ones, struck out, or
// the unreachable ones, each group of the class `kind`. The row is a group
// "apart" that says where its first line begins and where its items start
// after its label, and each item stands in a group "item" whose data-item
// says where it stands (its left edge), how wide it is and the top of its
// line, so that a page's script can wrap the items again for another width
// (reflow.js).
void drawApart(Buffer& out, const Grid& grid, const Layout& layout, std::size_t line,
               std::size_t indent, const Placed& label, const std::vector<ReleasedItem>& items,
               std::string_view kind) {
  if (line == noLine) {
    return;
  }
  Markup(out, kTag) << "<g class=\"apart\" data-top=\"" << grid.top(line) << "\" data-indent=\""
                    << grid.x(indent + 1) << "\">";
  const bool struck = kind == "released";
  text(out, struck ? "mark released" : "mark unreachable", grid.x(0), grid.baseline(line),
       layout.of(label));
  for (const ReleasedItem& item : items) {
    Markup(out, kTag) << "<g class=\"item\" data-item=\"" << grid.x(item.column) << " "
                      << item.columns * kColumn << " " << grid.top(item.line) << "\">";
    if (item.node == nullptr) {
      text(out, "mark", grid.x(item.column), grid.baseline(item.line), layout.of(item.text));
      append(out, "</g>");
      continue;
    }
    // Drawn one line high: the rectangle around the item's line.
    const std::size_t left = grid.x(item.column) + kColumn / 2;
    const std::size_t right = grid.x(item.column + item.columns - 1) + kColumn / 2;
    const std::size_t top = grid.top(item.line) + 1;
    const std::size_t height = kLine - 2;
    Markup(out, kTag) << "<g class=\"" << kind << "\">";
    rect(out, left, right, top, height);
    fields(out, layout, grid, item.column, item.line, layout.of(item));
    if (struck) {
      Markup(out, kTag) << "<path class=\"strike\" d=\"M" << left << " " << top + height << "L"
                        << right << " " << top << "\"/>";
    }
    append(out, "</g>");
    nextAddress(out, layout, grid, item.column, item.line, layout.of(item));
    append(out, "</g>");
  }
  append(out, "</g>");
}

// The lines of the links that point outside the list, one each, in a group
// "apart" that says where they begin, how many they are and how wide the
// widest is.
void drawNotes(Buffer& out, const Grid& grid, const Layout& layout) {
  if (layout.notes.empty()) {
    return;
  }
  std::size_t widest = 0;
  for (const Note& note : layout.notes) {
    widest = std::max(widest, note.text.columns);
  }
  Markup(out, kTag) << "<g class=\"apart\" data-top=\"" << grid.top(layout.notes.front().line)
                    << "\" data-lines=\"" << layout.notes.size() << "\" data-width=\""
                    << widest * kColumn << "\">";
  for (const Note& note : layout.notes) {
    append(out, "<g class=\"link\"");
    appendName(out, *note.link);
    text(out, "outside", grid.x(0), grid.baseline(note.line), layout.of(note.text));
    append(out, "</g>");
  }
  append(out, "</g>");
}

// The drawing in words, for the aria-label of its <svg>: the list in order
// from the named links at its first node (its nodes' fields, what the step
// did to each in brackets, a gap as drawn, null at the end), then each other
// named link and what it points at, the nodes released and the links that
// point outside, the parts apart by "; ":
//   head → Grace, 3 (new) → Linus, 1 → Ada, 2 → null; end → Ada, 2
void appendDescription(Buffer& out, const Layout& layout) {
  constexpr std::string_view kTo = " → ";
  const auto say = [&](std::string_view words) { appendText(out, words); };
  const auto fieldsOf = [&](std::span<const Compartment> compartments) {
    const char* before = "";
    for (const Compartment& compartment : compartments) {
      if (compartment.kind != FieldKind::next) {
        say(before);
        say(compartment.kind == FieldKind::unset ? "not set" : layout.of(compartment.text));
        before = ", ";
      }
    }
  };
  const auto cellOf = [&](const Cell& cell, bool marked) {
    if (cell.kind == CellKind::end) {
      say("null");
    } else if (cell.kind == CellKind::gap) {
      say(layout.of(cell.text));
    } else {
      fieldsOf(layout.of(cell));
      if (cell.address.size > 0) {
        say(" ");
        say(layout.of(cell.address));
      }
      const std::span<const Placed> marks = layout.marksOf(cell);
      for (std::size_t i = 0; marked && i < marks.size(); ++i) {
        say(i == 0 ? " (" : ", ");
        say(layout.of(marks[i]));
        say(i + 1 == marks.size() ? ")" : "");
      }
    }
  };
  const auto linkOf = [&](const Label& label) {
    say(safeText(label.link->name, true));
    say(label.link->moved ? " (moved)" : "");
  };
  const std::span<const Cell> cells(layout.cells);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) {
      say(kTo);
    } else if (const std::span<const Label> first = layout.labelsOf(cells[0]); !first.empty()) {
      for (std::size_t j = 0; j < first.size(); ++j) {
        say(j > 0 ? ", " : "");
        linkOf(first[j]);
      }
      say(kTo);
    }
    cellOf(cells[i], true);
  }
  for (std::size_t i = 1; i < cells.size(); ++i) {
    for (const Label& label : layout.labelsOf(cells[i])) {
      say("; ");
      linkOf(label);
      say(kTo);
      if (cells[i].kind == CellKind::gap) {
        say("node ");
        say(fit::withCommas(label.link->position + 1));
      } else {
        cellOf(cells[i], false);
      }
    }
  }
  for (const auto& [items, label] : {std::pair{&layout.released, "; released: "},
                                     std::pair{&layout.unreachable, "; unreachable: "}}) {
    for (std::size_t i = 0; i < items->size(); ++i) {
      const ReleasedItem& item = (*items)[i];
      say(i == 0 ? label : "; ");
      if (item.node == nullptr) {
        say(layout.of(item.text));
      } else {
        fieldsOf(layout.of(item));
      }
    }
  }
  for (const Note& note : layout.notes) {
    say("; ");
    say(layout.of(note.text));
  }
}

// Every step is laid out into this one layout, which keeps its memory. It
// lives from before the program starts to after the last drawing, the one
// made as the program ends.
Layout svgLayout;

}  // namespace

void releaseSvgLayout() {
  // Moved out, every part gives its memory to the layout that goes here;
  // the one left behind is empty.
  const Layout gone = std::move(svgLayout);
}

void drawSvg(Buffer& out, const Snapshot& snapshot, Detail detail, const NodeNumbers* numbers) {
  layOut(snapshot, Geometry{svgColumns, svgLines, true, detail}, svgLayout);
  const Layout& layout = svgLayout;
  const Grid grid;
  const std::size_t width = 2 * kMargin + layout.columns * kColumn;
  const std::size_t height = 2 * kMargin + (layout.lines - 1) * kLine;

  Markup(out, kTag) << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"list\" viewBox=\"0 0 "
                    << width << " " << height << "\" width=\"" << width << "\" height=\"" << height
                    << "\" role=\"img\" aria-label=\"";
  // At the end, what the program never released, then its nodes.
  if (snapshot.atExit) {
    appendText(out, snapshot.caption);
    if (!layout.cells.empty()) {
      append(out, "; ");
    }
  }
  appendDescription(out, layout);
  append(out, "\">");

  const Row* beforeRow = nullptr;
  const Cell* before = nullptr;
  for (const Row& row : layout.rows) {
    for (const Cell& cell : layout.of(row)) {
      drawCell(out, layout, grid, row, cell, beforeRow, before, numbers);
      beforeRow = &row;
      before = &cell;
    }
  }
  // What stands below the list, in a group of its own.
  if (layout.releasedLine != noLine || layout.unreachableLine != noLine || !layout.notes.empty()) {
    append(out, "<g class=\"below\">");
    drawApart(out, grid, layout, layout.releasedLine, fit::kReleasedIndent, layout.releasedLabel,
              layout.released, "released");
    drawApart(out, grid, layout, layout.unreachableLine, fit::kUnreachableIndent,
              layout.unreachableLabel, layout.unreachable, "unreachable");
    drawNotes(out, grid, layout);
    append(out, "</g>");
  }
  append(out, "</svg>");
}

void appendArrowHeads(Buffer& out) {
  append(out, "<svg class=\"arrow-heads\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs>");
  for (const bool rewired : {false, true}) {
    append(out, rewired ? "<marker id=\"arrow-rewired\" class=\"head rewired\""
                        : "<marker id=\"arrow\" class=\"head\"");
    append(out,
           " viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"9\" "
           "markerHeight=\"9\" markerUnits=\"userSpaceOnUse\" orient=\"auto\"><path d=\"M0 0L10 "
           "5L0 10z\"/></marker>");
  }
  append(out, "</defs></svg>\n");
}

const char* svgStyle() { return assets::drawingStyle; }

const char* svgScript() { return assets::reflowScript; }

const char* svgLegend() { return assets::drawingLegend; }

}  // namespace listview
