// The terminal renderer: each piece of the layout written at its line and
// column, coloured by its tone.
#include "draw.h"

#include <vector>

#include "text.h"

namespace listview {
namespace {

// Null stands for no colour, and put then writes no reset either. Changed and rewired share
// yellow; released is red and struck through.
const char* colourOf(Tone tone) {
  switch (tone) {
    case Tone::linked:
      return "\x1b[32m";
    case Tone::changed:
    case Tone::rewired:
      return "\x1b[33m";
    case Tone::released:
      return "\x1b[31;9m";
    case Tone::plain:
      break;
  }
  return nullptr;
}

constexpr const char* kReset = "\x1b[0m";

// A line being written left to right: pieces go at their columns, and what
// would pass the width is cut there.
class Line {
 public:
  // Keeps a reference, so the style must outlive the line.
  Line(const Style& style) : style_(style) {}

  // Pieces must come in rising column order: one that starts left of what is already written is
  // dropped whole. `columns` is the width of the text on screen, which its byte count does not
  // give for UTF-8.
  void put(std::size_t column, std::string_view text, std::size_t columns, Tone tone) {
    if (text.empty() || column < column_ || column >= style_.width) {
      return;
    }
    // The gap is filled before the colour starts, so a strikethrough does not run across it.
    bytes_.append(column - column_, ' ');
    column_ = column;
    std::string cut;
    if (column + columns > style_.width) {
      // Already safe: cutting it again only shortens it.
      cut = safeText(text, style_.utf8, style_.width - column, "", 0).text;
      // Measured again, because the cut text may be narrower than the room left. At width 80, a
      // piece of 5 columns put at 78 has 2 columns to fit in.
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
    column_ += columns;
  }

  void put(std::size_t column, const Placed& placed) {
    put(column + placed.column, placed.text, placed.columns, placed.tone);
  }

  std::size_t column() const { return column_; }
  const std::string& bytes() const { return bytes_; }

 private:
  const Style& style_;
  std::string bytes_;
  std::size_t column_ = 0;
};

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// A line of a box: its left corner or line, each compartment's text (or
// run of the horizontal line), and the tee or line after it.
std::string boxLine(const Cell& cell, const Glyphs& glyphs, std::size_t line, const Row& row) {
  std::string out;
  const bool top = line == row.topLine;
  const bool middle = line == row.middleLine;
  out += top ? glyphs.topLeft : (middle ? glyphs.vertical : glyphs.bottomLeft);
  for (std::size_t i = 0; i < cell.compartments.size(); ++i) {
    const Placed& text = cell.compartments[i].text;
    const bool last = i + 1 == cell.compartments.size();
    if (middle) {
      out += " " + text.text + " ";
      out += glyphs.vertical;
    } else {
      // Two more than the text, for the spaces around it in the middle line, so that the corners
      // and tees line up. Texts of 3 and 1 columns make a box of 1 + 5 + 1 + 3 + 1 = 11.
      out += repeat(glyphs.horizontal, text.columns + 2);
      out += top ? (last ? glyphs.topRight : glyphs.topTee)
                 : (last ? glyphs.bottomRight : glyphs.bottomTee);
    }
  }
  return out;
}

// Fills exactly `columns` columns: a space, the shaft, the head and a space. Six columns give a
// shaft of 3; below three there is no room for a head, and only blanks are written.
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

void writeJoined(Line& line, std::size_t column, const std::vector<Placed>& pieces) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && !pieces[i].text.empty()) {
      // The separator goes into the two columns before the piece, which the layout must have left
      // free; otherwise put drops it. An empty piece gets none.
      line.put(column + pieces[i].column - 2, ", ", 2, Tone::plain);
    }
    line.put(column, pieces[i]);
  }
}

// Writes what one line of the screen shows of a row, going through its cells from left to right as
// put needs. The last branch serves the three lines of the boxes.
void writeRowLine(Line& line, const Row& row, std::size_t at, const Glyphs& glyphs) {
  for (const Cell& cell : row.cells) {
    if (at == row.labelLine) {
      std::vector<Placed> labels;
      for (const Label& label : cell.labels) {
        labels.push_back(label.text);
      }
      writeJoined(line, cell.column, labels);
    } else if (at == row.pointerLine) {
      if (!cell.labels.empty()) {
        line.put(cell.column + 1, glyphs.down, 1, Tone::plain);
      }
    } else if (at == row.addressLine) {
      line.put(cell.column, cell.address);
    } else if (at == row.markLine) {
      writeJoined(line, cell.column, cell.marks);
    } else {
      // The arrow stands left of its cell, so it has to be written before it.
      if (at == row.middleLine && cell.arrowIn) {
        const std::size_t columns = cell.column - cell.arrowFrom;
        line.put(cell.arrowFrom, arrow(columns, glyphs), columns, cell.arrowTone);
      }
      if (cell.kind == CellKind::node) {
        // The box is one piece of boxColumns columns, which must match what boxLine builds, or the
        // pieces after it shift.
        line.put(cell.column, boxLine(cell, glyphs, at, row), cell.boxColumns, cell.tone);
      } else if (at == row.middleLine) {
        line.put(cell.column, cell.text);
      }
    }
  }
}

// Released nodes take a single line: texts 3 and 7 with a bar between them give "[ 3 | 7 ]".
std::string releasedItem(const ReleasedItem& item, const Glyphs& glyphs) {
  std::string out = "[";
  for (std::size_t i = 0; i < item.compartments.size(); ++i) {
    if (i > 0) {
      out += " ";
      out += glyphs.vertical;
    }
    out += " " + item.compartments[i].text.text;
  }
  return out + " ]";
}

}  // namespace

std::string drawLayout(const Layout& layout, const Style& style) {
  const Glyphs& glyphs = glyphsFor(style.utf8);
  std::vector<Line> lines(layout.lines, Line(style));
  lines[0].put(0, layout.header);
  for (const Row& row : layout.rows) {
    for (std::size_t at : {row.labelLine, row.pointerLine, row.topLine, row.middleLine,
                           row.bottomLine, row.addressLine, row.markLine}) {
      // A row marks the lines it does without as noLine, which is no index into lines.
      if (at != noLine) {
        writeRowLine(lines[at], row, at, glyphs);
      }
    }
  }
  if (layout.releasedLine != noLine) {
    Line& first = lines[layout.releasedLine];
    first.put(0, layout.releasedLabel.text, layout.releasedLabel.columns, Tone::plain);
    for (const ReleasedItem& item : layout.released) {
      // An item without a node is bare text in its own tone. Each item names its own line, so the
      // released nodes can run over several.
      if (item.node == nullptr) {
        lines[item.line].put(item.column, item.text);
      } else {
        lines[item.line].put(item.column, releasedItem(item, glyphs), item.columns, Tone::released);
      }
    }
  }
  for (const Note& note : layout.notes) {
    lines[note.line].put(0, note.text);
  }
  std::string text;
  for (const Line& line : lines) {
    text += line.bytes();
    text += '\n';
  }
  return text;
}

std::string draw(const Snapshot& snapshot, const Style& style) {
  // Colour is left out of the geometry: it adds bytes but no columns, so the layout is the same
  // with and without it.
  const Geometry geometry{style.width, style.height, style.utf8, style.detail};
  return drawLayout(layOut(snapshot, geometry), style);
}

}  // namespace listview
