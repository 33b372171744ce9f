// The terminal renderer: each piece of the layout written at its line and
// column, coloured by its tone.
#include "draw.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "svg.h"
#include "text.h"

namespace listview {
namespace {

// Null stands for no colour: put then writes the text with neither an escape nor a reset. A node's
// edit and its relinking share yellow, while released is red and struck through.
const char* colourOf(Tone tone) {
  switch (tone) {
    case Tone::linked:
      return "\x1b[32m";
    case Tone::changed:
    case Tone::rewired:
      return "\x1b[33m";
    case Tone::released:
      return "\x1b[31;9m";
    case Tone::unreachable:
      return "\x1b[35m";
    case Tone::plain:
      break;
  }
  return nullptr;
}

// Written right after each coloured piece, so that the blanks padding the line up to the next
// piece are neither coloured nor struck through.
constexpr const char* kReset = "\x1b[0m";

// A line being written left to right: pieces go at their columns, and what
// would pass the width is cut there.
class Line {
 public:
  // The style is kept by reference and must outlive the line.
  Line(const Style& style) : style_(style) {}

  // Pieces must come in order of column: one that starts left of what is already written is
  // dropped whole, as is an empty one or one that starts at or past the width. `columns` is the
  // text's width on the screen, not its count of bytes.
  void put(std::size_t column, std::string_view text, std::size_t columns, Tone tone) {
    if (text.empty() || column < column_ || column >= style_.width) {
      return;
    }
    bytes_.append(column - column_, ' ');
    column_ = column;
    std::string cut;
    // At width 80, a piece of 10 columns put at column 75 has room for 5. Its width is measured
    // again from what the cut left, so that column_ stays true.
    if (column + columns > style_.width) {
      // Already safe: cutting it again only shortens it.
      cut = safeText(text, style_.utf8, style_.width - column, "", 0).text;
      columns = safeColumns(cut, style_.utf8, style_.width);
      text = cut;
    }
    const char* colour = style_.colour ? colourOf(tone) : nullptr;
    if (colour != nullptr && !text.empty()) {
      bytes_ += colour;
      bytes_ += text;
      bytes_ += kReset;
    } else {
      bytes_ += text;
    }
    // Only the text's columns count. Counting the bytes of the escapes too would misplace or drop
    // the pieces that follow.
    column_ += columns;
  }

  // placed.column counts from `column`, the left edge of whatever holds the piece.
  void put(std::size_t column, std::string_view text, const Placed& placed) {
    put(column + placed.column, text, placed.columns, placed.tone);
  }

  std::size_t column() const { return column_; }
  const std::string& bytes() const { return bytes_; }

 private:
  const Style& style_;
  std::string bytes_;
  std::size_t column_ = 0;
};

// The piece is a string, not a char, because a box-drawing character takes several bytes in UTF-8.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// A line of a box: its left corner or line, each compartment's text (or
// run of the horizontal line), and the tee or line after it.
std::string boxLine(const Layout& layout, const Cell& cell, const Glyphs& glyphs, std::size_t line,
                    const Row& row) {
  std::string out;
  const bool top = line == row.topLine;
  const bool middle = line == row.middleLine;
  out += top ? glyphs.topLeft : (middle ? glyphs.vertical : glyphs.bottomLeft);
  const std::span<const Compartment> compartments = layout.of(cell);
  for (std::size_t i = 0; i < compartments.size(); ++i) {
    const Placed& text = compartments[i].text;
    const bool last = i + 1 == compartments.size();
    if (middle) {
      out += " ";
      out += layout.of(text);
      out += " ";
      out += glyphs.vertical;
    } else {
      out += repeat(glyphs.horizontal, text.columns + 2);
      out += top ? (last ? glyphs.topRight : glyphs.topTee)
                 : (last ? glyphs.bottomRight : glyphs.bottomTee);
    }
  }
  return out;
}

// Fills exactly `columns`: 5 become a blank, two pieces of line, the head and a blank. Below 3 the
// head and its blanks do not fit, and blanks alone keep the place.
std::string arrow(std::size_t columns, const Glyphs& glyphs) {
  if (columns < 3) {
    return std::string(columns, ' ');
  }
  std::string out = " ";
  for (std::size_t i = 3; i < columns; ++i) {
    out += glyphs.horizontal;
  }
  out += glyphs.arrowHead;
  out += ' ';
  return out;
}

// Writes pieces side by side, joined by ", ".
void writeJoined(Line& line, const Layout& layout, std::size_t column, const Placed& piece,
                 bool after) {
  // The piece's own column already leaves two columns for the separator, as measureNode does for
  // marks. A piece cut down to nothing gets no comma, which would otherwise dangle at the end.
  if (after && piece.size > 0) {
    line.put(column + piece.column - 2, ", ", 2, Tone::plain);
  }
  line.put(column, layout.of(piece), piece);
}

// The row's cells must be stored left to right, since Line drops a piece that starts left of what
// it holds.
void writeRowLine(Line& line, const Layout& layout, const Row& row, std::size_t at,
                  const Glyphs& glyphs) {
  for (const Cell& cell : layout.of(row)) {
    if (at == row.labelLine) {
      const std::span<const Label> labels = layout.labelsOf(cell);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        writeJoined(line, layout, cell.column, labels[i].text, i > 0);
      }
    } else if (at == row.pointerLine) {
      if (cell.labels.count > 0) {
        line.put(cell.column + 1, glyphs.down, 1, Tone::plain);
      }
    } else if (at == row.addressLine) {
      line.put(cell.column, layout.of(cell.address), cell.address);
    } else if (at == row.markLine) {
      const std::span<const Placed> marks = layout.marksOf(cell);
      for (std::size_t i = 0; i < marks.size(); ++i) {
        writeJoined(line, layout, cell.column, marks[i], i > 0);
      }
    } else {
      // The arrow has to go before the box: it starts further left, and put would drop it once the
      // box was written. It ends just where the box begins.
      if (at == row.middleLine && cell.arrowIn) {
        const std::size_t columns = cell.column - cell.arrowFrom;
        line.put(cell.arrowFrom, arrow(columns, glyphs), columns, cell.arrowTone);
      }
      if (cell.kind == CellKind::node) {
        line.put(cell.column, boxLine(layout, cell, glyphs, at, row), cell.boxColumns, cell.tone);
      } else if (at == row.middleLine) {
        line.put(cell.column, layout.of(cell.text), cell.text);
      }
    }
  }
}

// Compartments a and b give "[ a | b ]" in ASCII form. That is one column plus three for each
// compartment besides the texts, as wide as the same node's box.
std::string releasedItem(const Layout& layout, const ReleasedItem& item, const Glyphs& glyphs) {
  std::string out = "[";
  const std::span<const Compartment> compartments = layout.of(item);
  for (std::size_t i = 0; i < compartments.size(); ++i) {
    if (i > 0) {
      out += " ";
      out += glyphs.vertical;
    }
    out += " ";
    out += layout.of(compartments[i].text);
  }
  return out + " ]";
}

// Every step is laid out into this one layout, which keeps its memory. It
// lives from before the program starts to after the last drawing, the one
// made as the program ends.
Layout textLayout;

}  // namespace

// All lines exist from the start, so they can be filled in any order as long as each one is filled
// left to right. layout.lines must be at least 1, for the header, and greater than every line
// number the layout holds.
std::string drawLayout(const Layout& layout, const Style& style) {
  const Glyphs& glyphs = glyphsFor(style.utf8);
  std::vector<Line> lines(layout.lines, Line(style));
  lines[0].put(0, layout.of(layout.header), layout.header);
  for (std::size_t i = 0; i < layout.moveLines.size(); ++i) {
    lines[1 + i].put(0, layout.of(layout.moveLines[i]), layout.moveLines[i]);
  }
  for (const Row& row : layout.rows) {
    for (std::size_t at : {row.labelLine, row.pointerLine, row.topLine, row.middleLine,
                           row.bottomLine, row.addressLine, row.markLine}) {
      // noLine marks a part this row does not have; it must not be used as an index.
      if (at != noLine) {
        writeRowLine(lines[at], layout, row, at, glyphs);
      }
    }
  }
  // Items carry their own line numbers, so a list can run on below its label. An item without a
  // node is plain text and keeps its own tone instead of the list's.
  const auto apart = [&](std::size_t line, const Placed& label,
                         const std::vector<ReleasedItem>& items, Tone tone) {
    if (line == noLine) {
      return;
    }
    lines[line].put(0, layout.of(label), label.columns, Tone::plain);
    for (const ReleasedItem& item : items) {
      if (item.node == nullptr) {
        lines[item.line].put(item.column, layout.of(item.text), item.text);
      } else {
        lines[item.line].put(item.column, releasedItem(layout, item, glyphs), item.columns, tone);
      }
    }
  };
  apart(layout.releasedLine, layout.releasedLabel, layout.released, Tone::released);
  apart(layout.unreachableLine, layout.unreachableLabel, layout.unreachable, Tone::unreachable);
  for (const Note& note : layout.notes) {
    lines[note.line].put(0, layout.of(note.text), note.text);
  }
  std::string text;
  // An empty line still gives its newline, so the layout's line numbers hold in the output.
  for (const Line& line : lines) {
    text += line.bytes();
    text += '\n';
  }
  return text;
}

void releaseLayouts() {
  // Moved out, every part gives its memory to the layout that goes here;
  // the one left behind is empty.
  const Layout gone = std::move(textLayout);
  releaseSvgLayout();
}

std::string draw(const Snapshot& snapshot, const Style& style) {
  // Colour is not handed to the layout, as it moves nothing. All calls share textLayout, so one
  // drawing must be finished before the next is laid out.
  const Geometry geometry{style.width, style.height, style.utf8, style.detail, style.moves};
  layOut(snapshot, geometry, textLayout);
  return drawLayout(textLayout, style);
}

}  // namespace listview
