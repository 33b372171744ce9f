// The text drawing of a snapshot. A drawing is a sequence of cells (a node's
// box, the gap of nodes left out, null at the end), each but the first
// preceded by an arrow, laid out in rows that fit the width; every row is a
// few lines (names above, the box, its address and marks below), of which
// the ones blank across the whole row are left out.
#include "draw.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "utf8.h"

namespace listview {

namespace {

struct Glyphs {
  std::string_view horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, topTee,
      bottomTee, arrow, down, ellipsis, unset, rule, dot;
};

constexpr Glyphs unicode{"─", "│", "┌", "┐", "└", "┘", "┬", "┴", " ──▶ ", "↓", "…", "░", "──", "·"};
constexpr Glyphs ascii{"-", "|", "+", "+", "+", "+", "+", "+", " --> ", "v", "...", "?", "--", "-"};

constexpr std::size_t arrowWidth = 5;

constexpr const char* green = "\x1b[32m";
constexpr const char* yellow = "\x1b[33m";
constexpr const char* struck = "\x1b[31;9m";
constexpr const char* reset = "\x1b[0m";

// Columns a safe text takes: one per character.
std::size_t widthOf(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// A safe text cut to `width` columns, its end marked by the ellipsis.
std::string cutText(const std::string& text, std::size_t width, const Glyphs& glyphs) {
  if (widthOf(text) <= width) {
    return text;
  }
  const std::size_t markWidth = widthOf(glyphs.ellipsis);
  const std::size_t keep = width > markWidth ? width - markWidth : width;
  std::string out;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && taken == keep) {
      break;
    }
    taken += starts ? 1 : 0;
    out += text[i];
  }
  return width > markWidth ? out + std::string(glyphs.ellipsis) : out;
}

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

std::string nodes(std::size_t count) {
  return withCommas(count) + (count == 1 ? " node" : " nodes");
}

// A piece of a line and the colour it is written in (none: null).
struct Piece {
  std::string text;
  const char* colour = nullptr;
};

struct Cell {
  std::vector<Piece> names;               // the named links above it, joined by ", "
  std::vector<std::string> compartments;  // of a box
  std::string top, middle, bottom, address;
  std::vector<Piece> marks;  // what the step did, joined by ", "
  const char* boxColour = nullptr;
  bool arrowBefore = false;
  const char* arrowColour = nullptr;
  bool box = false;
};

std::size_t widthOf(const std::vector<Piece>& pieces) {
  std::size_t width = 0;
  for (const Piece& piece : pieces) {
    width += widthOf(piece.text);
  }
  return pieces.empty() ? 0 : width + 2 * (pieces.size() - 1);
}

std::size_t widthOf(const Cell& cell, const Glyphs& glyphs) {
  std::size_t width = std::max({widthOf(cell.top), widthOf(cell.middle), widthOf(cell.address),
                                widthOf(cell.names), widthOf(cell.marks)});
  if (!cell.names.empty()) {
    width = std::max(width, 1 + widthOf(glyphs.down));
  }
  return width;
}

void write(std::string& line, std::string_view text, const char* colour, const Style& style) {
  if (style.colour && colour != nullptr && !text.empty()) {
    line += colour;
    line += text;
    line += reset;
  } else {
    line += text;
  }
}

void writeJoined(std::string& line, const std::vector<Piece>& pieces, const Style& style) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      line += ", ";
    }
    write(line, pieces[i].text, pieces[i].colour, style);
  }
}

std::string trimEnd(std::string line) {
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  return line;
}

// The compartments of a node: its fields, and next with addresses.
std::vector<std::string> compartments(const Node& node, const Style& style, const Glyphs& glyphs) {
  std::vector<std::string> texts;
  for (const Field& field : node.fields) {
    texts.push_back(field.set ? displayText(field.text, style.utf8) : std::string(glyphs.unset));
  }
  if (style.detail == Detail::addresses) {
    texts.push_back("next " + pointerText(node.next));
  }
  if (texts.empty()) {
    texts.emplace_back();
  }
  return texts;
}

// Cuts the widest compartments until the box fits in `limit` columns.
void fitCompartments(std::vector<std::string>& texts, std::size_t limit, const Glyphs& glyphs) {
  std::vector<std::size_t> widths;
  widths.reserve(texts.size());
  for (const std::string& text : texts) {
    widths.push_back(widthOf(text));
  }
  auto boxWidth = [&widths] {
    std::size_t sum = 1;
    for (std::size_t width : widths) {
      sum += width + 3;
    }
    return sum;
  };
  while (boxWidth() > limit) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    if (*widest <= 1) {
      break;
    }
    --*widest;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = cutText(texts[i], widths[i], glyphs);
  }
}

// Draws the box of a cell from its compartments, the last one widened so
// that the box is `width` columns wide (when it is narrower).
void drawBox(Cell& cell, std::size_t width, const Glyphs& glyphs) {
  std::vector<std::string> texts = cell.compartments;
  std::size_t boxWidth = 1;
  for (const std::string& text : texts) {
    boxWidth += widthOf(text) + 3;
  }
  if (boxWidth < width) {
    texts.back() += std::string(width - boxWidth, ' ');
  }
  cell.top = std::string(glyphs.topLeft);
  cell.middle = std::string(glyphs.vertical);
  cell.bottom = std::string(glyphs.bottomLeft);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool last = i + 1 == texts.size();
    const std::size_t columns = widthOf(texts[i]);
    cell.top += repeat(glyphs.horizontal, columns + 2);
    cell.top += last ? glyphs.topRight : glyphs.topTee;
    cell.middle += " " + texts[i] + " ";
    cell.middle += glyphs.vertical;
    cell.bottom += repeat(glyphs.horizontal, columns + 2);
    cell.bottom += last ? glyphs.bottomRight : glyphs.bottomTee;
  }
}

Cell boxCell(const Node& node, const Style& style, const Glyphs& glyphs) {
  Cell cell;
  cell.compartments = compartments(node, style, glyphs);
  const std::size_t limit = style.width > arrowWidth + 4 ? style.width - arrowWidth : 4;
  fitCompartments(cell.compartments, limit, glyphs);
  cell.box = true;
  drawBox(cell, 0, glyphs);
  if (style.detail == Detail::addresses) {
    cell.address = "at " + pointerText(node.address);
  }
  if (node.marks.linked) {
    cell.marks.push_back({"new", green});
    cell.boxColour = green;
  }
  if (node.marks.rewired) {
    cell.marks.push_back({"relinked", yellow});
  }
  if (node.marks.changed) {
    cell.marks.push_back({"edited", yellow});
    if (cell.boxColour == nullptr) {
      cell.boxColour = yellow;
    }
  }
  return cell;
}

Cell textCell(std::string text) {
  Cell cell;
  cell.middle = std::move(text);
  return cell;
}

// The lines of a row of cells, blank ones left out.
void writeRow(std::vector<std::string>& lines, const std::vector<Cell>& cells, const Style& style,
              const Glyphs& glyphs) {
  enum Kind { names, pointer, top, middle, bottom, address, marks };
  for (int kind = names; kind <= marks; ++kind) {
    std::string line;
    bool any = false;
    for (const Cell& cell : cells) {
      const std::size_t width = widthOf(cell, glyphs);
      if (cell.arrowBefore) {
        if (kind == middle) {
          write(line, glyphs.arrow, cell.arrowColour, style);
        } else {
          line += std::string(arrowWidth, ' ');
        }
      }
      std::size_t used = 0;
      switch (kind) {
        case names:
          writeJoined(line, cell.names, style);
          used = widthOf(cell.names);
          break;
        case pointer:
          if (!cell.names.empty()) {
            line += " ";
            line += glyphs.down;
            used = 1 + widthOf(glyphs.down);
          }
          break;
        case top:
        case middle:
        case bottom: {
          const std::string& text =
              kind == top ? cell.top : (kind == middle ? cell.middle : cell.bottom);
          write(line, text, cell.boxColour, style);
          used = widthOf(text);
          break;
        }
        case address:
          line += cell.address;
          used = widthOf(cell.address);
          break;
        default:
          writeJoined(line, cell.marks, style);
          used = widthOf(cell.marks);
          break;
      }
      any = any || used > 0;
      line += std::string(width - used, ' ');
    }
    if (any) {
      lines.push_back(trimEnd(line));
    }
  }
}

// Where a named link is drawn.
enum class Place { cell, gap, outside };

struct Layout {
  std::size_t front = 0;  // nodes[0, front) are shown
  std::size_t back = 0;   // and the last `back` of nodes
};

std::vector<std::string> lay(const Snapshot& snapshot, const Layout& layout, const Style& style,
                             const Glyphs& glyphs) {
  std::vector<std::string> lines;
  std::string rule = std::string(glyphs.rule) + " step " + std::to_string(snapshot.step);
  rule += snapshot.caption.empty() ? "" : ": " + displayText(snapshot.caption, style.utf8);
  rule += " " + std::string(glyphs.dot) + " " + nodes(snapshot.length) + " ";
  rule += glyphs.rule;
  lines.push_back(rule);

  std::vector<Cell> cells;
  std::vector<std::size_t> positionOfCell;  // noPosition for the gap and the end
  const std::size_t shown = layout.front + layout.back;
  const std::size_t hidden = snapshot.length - shown;
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
    if (i == layout.front && hidden > 0) {
      cells.push_back(textCell(std::string(glyphs.ellipsis) + " " + withCommas(hidden) + " more " +
                               std::string(glyphs.ellipsis)));
      positionOfCell.push_back(noPosition);
    }
    if (i < layout.front || i >= snapshot.nodes.size() - layout.back) {
      cells.push_back(boxCell(snapshot.nodes[i], style, glyphs));
      positionOfCell.push_back(snapshot.nodes[i].position);
    }
  }
  if (snapshot.cut) {
    cells.push_back(textCell(std::string(glyphs.ellipsis) + " not followed further"));
  } else {
    cells.push_back(textCell("null"));
  }
  positionOfCell.push_back(noPosition);
  const std::size_t gapCell = hidden > 0 ? layout.front : noPosition;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i].arrowBefore = i > 0;
    const bool afterNode = i > 0 && positionOfCell[i - 1] != noPosition;
    if (afterNode && snapshot.nodes.size() > 0) {
      const auto before =
          std::find_if(snapshot.nodes.begin(), snapshot.nodes.end(),
                       [&](const Node& node) { return node.position == positionOfCell[i - 1]; });
      if (before != snapshot.nodes.end() && before->marks.rewired) {
        cells[i].arrowColour = yellow;
      }
    }
  }

  std::vector<std::string> outside;
  for (const NamedLink& link : snapshot.links) {
    Piece name{displayText(link.name, style.utf8), link.moved ? yellow : nullptr};
    if (link.moved) {
      name.text += " (moved)";
    }
    if (link.target == 0) {
      cells.back().names.push_back(name);
      continue;
    }
    if (link.position == noPosition) {
      outside.push_back(
          name.text + " points outside the list" +
          (style.detail == Detail::addresses ? ", at " + pointerText(link.target) : ""));
      continue;
    }
    const auto at = std::find(positionOfCell.begin(), positionOfCell.end(), link.position);
    if (at != positionOfCell.end()) {
      cells[static_cast<std::size_t>(at - positionOfCell.begin())].names.push_back(name);
    } else if (gapCell != noPosition) {
      name.text += " (node " + withCommas(link.position + 1) + ")";
      cells[gapCell].names.push_back(name);
    }
  }

  for (Cell& cell : cells) {
    if (cell.box) {
      drawBox(cell, widthOf(cell, glyphs), glyphs);
    }
  }

  std::vector<Cell> row;
  std::size_t rowWidth = 0;
  for (const Cell& cell : cells) {
    const std::size_t width = widthOf(cell, glyphs) + (cell.arrowBefore ? arrowWidth : 0);
    if (!row.empty() && rowWidth + width > style.width) {
      writeRow(lines, row, style, glyphs);
      row.clear();
      rowWidth = 0;
    }
    row.push_back(cell);
    rowWidth += width;
  }
  writeRow(lines, row, style, glyphs);

  if (!snapshot.released.empty() || snapshot.releasedUncopied > 0) {
    std::string line = "released:";
    for (const Node& node : snapshot.released) {
      std::vector<std::string> texts = compartments(node, style, glyphs);
      fitCompartments(texts, style.width > 16 ? style.width - 12 : 4, glyphs);
      std::string text = "[";
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
          text.append(" ").append(glyphs.vertical);
        }
        text.append(" ").append(texts[i]);
      }
      text += " ]";
      if (line.size() > 9 && widthOf(line) + 1 + widthOf(text) > style.width) {
        lines.push_back(line);
        line = std::string(9, ' ');
      }
      line += " ";
      write(line, text, struck, style);
    }
    if (snapshot.releasedUncopied > 0) {
      line += (snapshot.released.empty() ? " " : " and ") + nodes(snapshot.releasedUncopied) +
              " not shown";
    }
    lines.push_back(line);
  }
  lines.insert(lines.end(), outside.begin(), outside.end());
  return lines;
}

}  // namespace

std::string pointerText(Address address) {
  char buffer[64];
  // Written as the programs write a link, with %p; the address is only shown.
  std::snprintf(buffer, sizeof buffer, "%p",
                reinterpret_cast<void*>(address));  // NOLINT(performance-no-int-to-ptr)
  return buffer;
}

std::string displayText(std::string_view bytes, bool utf8) {
  std::string out;
  auto escape = [&out](unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    out += buffer;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += bytes[i++];
      continue;
    }
    // Control bytes and DEL are escaped; so is all but ASCII without UTF-8.
    const std::size_t length =
        utf8 && byte >= 0x80 ? console::utf8::decode(bytes.substr(i)).length : 0;
    if (length == 0) {
      escape(byte);
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string draw(const Snapshot& snapshot, const Style& style) {
  const Glyphs& glyphs = style.utf8 ? unicode : ascii;
  const std::size_t kept = snapshot.nodes.size();
  Layout layout = snapshot.gapAt < kept ? Layout{snapshot.gapAt, kept - snapshot.gapAt}
                                        : Layout{(kept + 1) / 2, kept / 2};
  std::vector<std::string> lines = lay(snapshot, layout, style, glyphs);
  // Leave out nodes from the middle, one at a time, until the drawing fits
  // its height; the first and the last node always stay.
  while (lines.size() > style.height && layout.front + layout.back > 2) {
    if (layout.front > layout.back) {
      --layout.front;
    } else {
      --layout.back;
    }
    lines = lay(snapshot, layout, style, glyphs);
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

}  // namespace listview
