/*
 * Draws one snapshot as an SVG element appended to a buffer: boxes joined by arrows, wrapped into
 * rows, with the named links above and the released nodes below. The work has two passes. layOut
 * first chooses the nodes to show and gives each item its place and every row the same height;
 * drawSvg then writes the markup from those numbers, so the total size is known before the opening
 * tag. Both passes ask itemFor where a named link belongs, which keeps the room reserved and the
 * links drawn in agreement.
 */
#include "svg.h"

#include <cstdio>
#include <string>

#include "draw.h"

namespace listview {
namespace {

// Geometry, in the SVG's units (CSS pixels at full size).
constexpr std::size_t kCharWidth = 9;  // a 14 px monospace character, rounded up
constexpr std::size_t kLine = 18;
constexpr std::size_t kMargin = 12;
constexpr std::size_t kNextWidth = 22;  // the box's compartment for next
constexpr std::size_t kArrow = 40;
constexpr std::size_t kMaxRow = 560;  // a row of boxes wraps past this width
constexpr std::size_t kRowGap = 24;

enum class ItemKind { node, gap, null };

struct Item {
  ItemKind kind = ItemKind::node;
  const Node* node = nullptr;
  std::size_t width = 0;  // the box, or the text of a gap or of null
  std::size_t x = 0;
  std::size_t row = 0;
  std::size_t links = 0;  // named links drawn above it
};

// At most svgEndNodes at each end, one gap and the null.
constexpr std::size_t kMaxItems = 2 * svgEndNodes + 2;

// The items point at nodes inside the snapshot, so the snapshot must outlive the layout and its
// nodes must not move. The null is the last item; itemFor relies on that.
struct Layout {
  Item items[kMaxItems];
  std::size_t count = 0;
  std::size_t hidden = 0;     // the nodes the gap stands for
  std::size_t boxHeight = 0;  // the tallest box
  std::size_t linkBand = 0;   // room above the boxes for named links
  std::size_t underBand = 0;  // room under the boxes for addresses and marks
  std::size_t rowHeight = 0;
  std::size_t rows = 0;
  std::size_t width = 0;
};

void appendSize(Buffer& out, std::size_t value) {
  appendNumber(out, static_cast<long long>(value));
}

void appendPointer(Buffer& out, Address address) {
  const std::string text = pointerText(address);
  append(out, text.data(), text.size());
}

std::size_t pointerWidth(Address address) { return pointerText(address).size(); }

// 9990 as "9,990".
void appendCount(Buffer& out, std::size_t count) {
  // Room for the 20 digits of the largest 64-bit count and the ending zero.
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%zu", count);
  for (int i = 0; i < length; ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three. For 9990, i = 1 leaves 3, so it comes after the first 9; i > 0 keeps 990 from
    // becoming ",990".
    if (i > 0 && (length - i) % 3 == 0) {
      append(out, ",");
    }
    append(out, digits + i, 1);
  }
}

// The characters appendCount writes, commas included: 9990 has 4 digits and (4 - 1) / 3 = 1 comma,
// so 5; 990 has 3 and none. The two must change together.
std::size_t countWidth(std::size_t count) {
  char digits[32];
  const auto length = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%zu", count));
  return length + (length - 1) / 3;
}

constexpr const char* kUnset = "(unset)";

// The 7 is the length of kUnset, which drawBox writes in place of an unset field's text.
std::size_t fieldWidth(const Field& field) {
  return field.set ? displayWidth(field.text.data(), field.text.size()) : 7;
}

std::size_t boxWidth(const Node& node, Detail detail) {
  std::size_t chars = 1;
  for (const Field& field : node.fields) {
    const std::size_t width = fieldWidth(field);
    chars = width > chars ? width : chars;
  }
  // The 16 is the 8 units drawBox leaves before the text and as many after it. A widest field of 5
  // characters gives 45 + 16 + 22 = 83.
  std::size_t width = chars * kCharWidth + 16 + kNextWidth;
  if (detail == Detail::addresses) {
    // The 5 stands for "next ", the longer of the two labels drawAddresses writes under the box,
    // so the address lines widen the item too. A pointer text of 14 characters needs (5 + 14) * 9
    // = 171.
    const std::size_t at =
        (5 + pointerWidth(node.next > node.address ? node.next : node.address)) * kCharWidth;
    width = at > width ? at : width;
  }
  return width;
}

// A node without fields still gets the height of one line. Two fields make 2 * 18 + 12 = 48.
std::size_t boxHeight(const Node& node) {
  const std::size_t fields = node.fields.empty() ? 1 : node.fields.size();
  return fields * kLine + 12;
}

// Does not check for room: layOut must pass at most svgEndNodes nodes from each end, as kMaxItems
// counts on.
void addNode(Layout& layout, const Node& node, Detail detail) {
  Item& item = layout.items[layout.count++];
  item.kind = ItemKind::node;
  item.node = &node;
  item.width = boxWidth(node, detail);
  const std::size_t height = boxHeight(node);
  layout.boxHeight = height > layout.boxHeight ? height : layout.boxHeight;
}

// The item a named link is drawn over, or null when it points outside the
// list (or at nothing drawn).
Item* itemFor(Layout& layout, const NamedLink& link) {
  // Depends on layOut having added the null already, as the last item.
  if (link.target == 0) {
    return &layout.items[layout.count - 1];  // the null
  }
  if (link.position == noPosition) {
    return nullptr;
  }
  for (std::size_t i = 0; i < layout.count; ++i) {
    Item& item = layout.items[i];
    if (item.kind == ItemKind::node && item.node->position == link.position) {
      return &item;
    }
  }
  // The link points at a node of the list that is not drawn, so the gap stands for it.
  for (std::size_t i = 0; i < layout.count; ++i) {
    if (layout.items[i].kind == ItemKind::gap) {
      return &layout.items[i];
    }
  }
  return nullptr;
}

// Works in three steps that depend on each other: choose the items, count the links above each to
// learn the row height, then place the items from left to right.
Layout layOut(const Snapshot& snapshot, Detail detail) {
  Layout layout;
  const std::size_t kept = snapshot.nodes.size();
  const std::size_t gapAt = snapshot.gapAt < kept ? snapshot.gapAt : kept;
  std::size_t first = gapAt;  // nodes[0, first) come before the gap
  std::size_t last = kept;    // nodes[last, kept) after it
  // The snapshot left nothing out but holds too many nodes to draw, so the gap is made here. If
  // svgEndNodes were 3, 8 nodes would give first = 3 and last = 5, hiding nodes 3 and 4. With few
  // enough nodes neither branch runs, and first = last = kept shows them all.
  if (gapAt == kept && kept > 2 * svgEndNodes) {
    first = svgEndNodes;
    // The snapshot has a gap of its own, and each side of it is trimmed separately. If svgEndNodes
    // were 3, 128 nodes with gapAt 64 would give first = 3 and last = 125; a side shorter than
    // that is kept whole.
    last = kept - svgEndNodes;
  } else if (gapAt < kept) {
    first = gapAt < svgEndNodes ? gapAt : svgEndNodes;
    last = kept - gapAt < svgEndNodes ? gapAt : kept - svgEndNodes;
  }
  for (std::size_t i = 0; i < first; ++i) {
    addNode(layout, snapshot.nodes[i], detail);
  }
  const std::size_t shown = first + (kept - last);
  // Counted from the list's length, so it takes in both the nodes the snapshot did not copy and
  // the copied ones not drawn here.
  layout.hidden = snapshot.length > shown ? snapshot.length - shown : 0;
  // A walk that was cut gets a gap even when no counted node is hidden, because its length is only
  // what the walk saw.
  if (layout.hidden > 0 || snapshot.cut) {
    Item& gap = layout.items[layout.count++];
    gap.kind = ItemKind::gap;
    gap.width = (countWidth(layout.hidden) + 9) * kCharWidth;
  }
  for (std::size_t i = last; i < kept; ++i) {
    addNode(layout, snapshot.nodes[i], detail);
  }
  Item& null = layout.items[layout.count++];
  null.kind = ItemKind::null;
  null.width = 4 * kCharWidth + 8;

  // The tallest stack of links over a single item sets the band for every row.
  std::size_t stacked = 0;
  for (const NamedLink& link : snapshot.links) {
    if (Item* item = itemFor(layout, link)) {
      ++item->links;
      stacked = item->links > stacked ? item->links : stacked;
    }
  }
  // Without any node drawn, the gap and the null still need a row: one field's height, 30.
  if (layout.boxHeight == 0) {
    layout.boxHeight = kLine + 12;
  }
  // 16 units below the stack hold the short arrow down to the box. Two links on one item make 2 *
  // 18 + 16 = 52; with no links the band vanishes.
  layout.linkBand = stacked * kLine + (stacked > 0 ? 16 : 0);
  // One line for the marks, and two more for the "at" and "next" lines when addresses are shown.
  layout.underBand = kLine + (detail == Detail::addresses ? 2 * kLine : 0);
  layout.rowHeight = layout.linkBand + layout.boxHeight + layout.underBand + kRowGap;

  std::size_t x = kMargin;
  std::size_t row = 0;
  for (std::size_t i = 0; i < layout.count; ++i) {
    Item& item = layout.items[i];
    if (i > 0) {
      // Here x is the right edge of the previous item. With x = 500 and a width of 83, 500 + 40 +
      // 83 = 623 passes 560, so the item starts the next row at 12 + 20 = 32, indented to leave
      // room for the arrow that comes back to the margin. The first item never wraps, and an item
      // wider than a row is placed all the same and widens the drawing.
      if (x + kArrow + item.width > kMaxRow) {
        ++row;
        x = kMargin + kArrow / 2;
      } else {
        x += kArrow;
      }
    }
    item.x = x;
    item.row = row;
    x += item.width;
    layout.width = x + kMargin > layout.width ? x + kMargin : layout.width;
  }
  layout.rows = row + 1;
  return layout;
}

void appendAttribute(Buffer& out, const char* name, std::size_t value) {
  append(out, " ");
  append(out, name);
  append(out, "=\"");
  appendSize(out, value);
  append(out, "\"");
}

// Leaves the element open: the caller appends the content and "</text>". The y is the text's
// baseline, not its top.
void openText(Buffer& out, const char* classes, std::size_t x, std::size_t y) {
  append(out, "<text");
  if (classes != nullptr) {
    append(out, " class=\"");
    append(out, classes);
    append(out, "\"");
  }
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", y);
  append(out, ">");
}

// The id and suffix must match a marker that drawSvg defines, with "" or "-rewired" as the suffix.
void appendMarker(Buffer& out, std::size_t id, const char* suffix) {
  append(out, "url(#arrow-");
  appendSize(out, id);
  append(out, suffix);
  append(out, ")");
}

// A node's box: its fields stacked, and the compartment its next leaves from.
void drawBox(Buffer& out, const Node& node, const char* group, std::size_t x, std::size_t top,
             std::size_t width, std::size_t height) {
  // This group is left open on return and the caller must close it, which lets the released nodes
  // add their strike inside it.
  append(out, "<g class=\"");
  append(out, group);
  append(out, "\">");
  append(out, "<rect class=\"box\"");
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", top);
  appendAttribute(out, "width", width);
  appendAttribute(out, "height", height);
  append(out, " rx=\"3\"/>");
  const std::size_t divider = x + width - kNextWidth;
  append(out, "<path class=\"divider\" d=\"M");
  appendSize(out, divider);
  append(out, " ");
  appendSize(out, top);
  append(out, "v");
  appendSize(out, height);
  append(out, "\"/>");
  // The baseline of the first field, 20 units under the box's top; each further field is one kLine
  // lower, matching the height boxHeight allows.
  std::size_t y = top + 6 + kLine - 4;
  for (const Field& field : node.fields) {
    openText(out, field.set ? "field" : "field unset", x + 8, y);
    // A field's text may hold any bytes, so it goes through appendEscaped; kUnset is fixed text
    // with nothing to escape.
    if (field.set) {
      appendEscaped(out, field.text.data(), field.text.size());
    } else {
      append(out, kUnset);
    }
    append(out, "</text>");
    y += kLine;
  }
  // The dot sits where drawArrow starts its path, at x + width - kNextWidth / 2 and half the box's
  // height, so the arrow seems to leave from it.
  append(out, "<circle class=\"next\"");
  appendAttribute(out, "cx", divider + kNextWidth / 2);
  appendAttribute(out, "cy", top + height / 2);
  append(out, " r=\"3\"/>");
}

void drawMarks(Buffer& out, const Node& node, std::size_t x, std::size_t y) {
  if (!node.marks.linked && !node.marks.rewired && !node.marks.changed) {
    return;
  }
  openText(out, "mark", x, y);
  // Empty before the first word and a space after it, so that any mix of marks is parted by single
  // spaces. The lambda changes it by reference.
  const char* separator = "";
  auto word = [&](const char* kind, const char* text) {
    append(out, separator);
    append(out, "<tspan class=\"");
    append(out, kind);
    append(out, "\">");
    append(out, text);
    append(out, "</tspan>");
    separator = " ";
  };
  if (node.marks.linked) {
    word("linked", "new");
  }
  if (node.marks.rewired) {
    word("rewired", "relinked");
  }
  if (node.marks.changed) {
    word("changed", "edited");
  }
  append(out, "</text>");
}

// Takes two lines from y; drawSvg moves the marks down by the same 2 * kLine.
void drawAddresses(Buffer& out, const Node& node, std::size_t x, std::size_t y) {
  openText(out, "address", x, y);
  append(out, "at ");
  appendPointer(out, node.address);
  append(out, "</text>");
  openText(out, "address", x, y + kLine);
  append(out, "next ");
  appendPointer(out, node.next);
  append(out, "</text>");
}

// The arrow from one item to the next: straight along a row, or down and
// back to the start of the next row.
void drawArrow(Buffer& out, const Layout& layout, const Item& from, const Item& to,
               std::size_t fromY, std::size_t toY, bool rewired, std::size_t id) {
  append(out, "<path class=\"");
  append(out, rewired ? "arrow rewired" : "arrow");
  append(out, "\" d=\"M");
  // From a node the arrow starts inside the box, at the dot; from a gap it starts 2 units after
  // the text's width.
  const std::size_t start =
      from.kind == ItemKind::node ? from.x + from.width - kNextWidth / 2 : from.x + from.width + 2;
  appendSize(out, start);
  append(out, " ");
  appendSize(out, fromY);
  // On one row a single horizontal line is enough. Otherwise the path goes down to turn, left to
  // the margin at 12, down to the middle of the next item and right to 2 units before it: an item
  // at x = 32 is reached at 30.
  if (from.row == to.row) {
    append(out, "H");
    appendSize(out, to.x - 2);
  } else {
    const std::size_t turn = fromY + layout.boxHeight / 2 + layout.underBand + kRowGap / 2;
    append(out, "V");
    appendSize(out, turn);
    append(out, "H");
    appendSize(out, kMargin);
    append(out, "V");
    appendSize(out, toY);
    append(out, "H");
    appendSize(out, to.x - 2);
  }
  append(out, "\" marker-end=\"");
  appendMarker(out, id, rewired ? "-rewired" : "");
  append(out, "\"/>");
}

}  // namespace

// The id becomes part of the marker names. Ids are shared by a whole document, so drawings on one
// page need different ones, or their arrows would refer to each other's markers.
void drawSvg(Buffer& out, const Snapshot& snapshot, Detail detail, std::size_t id) {
  Layout layout = layOut(snapshot, detail);

  std::size_t outside = 0;  // named links pointing outside the list
  // Each of these links takes a line of its own at the bottom, so they are counted before the
  // height is written.
  for (const NamedLink& link : snapshot.links) {
    outside += itemFor(layout, link) == nullptr ? 1 : 0;
  }
  const std::size_t listHeight = kMargin + layout.rows * layout.rowHeight;
  const std::size_t releasedHeight = snapshot.released.empty() && snapshot.releasedUncopied == 0
                                         ? 0
                                         : kLine + layout.boxHeight + kRowGap + kLine;
  const std::size_t outsideHeight = outside * kLine;
  const std::size_t height = listHeight + releasedHeight + outsideHeight + kMargin;
  std::size_t width = layout.width;

  // The released boxes, laid out in one row beside the list's rows.
  std::size_t releasedShown =
      snapshot.released.size() < svgEndNodes ? snapshot.released.size() : svgEndNodes;
  std::size_t releasedWidth = kMargin;
  for (std::size_t i = 0; i < releasedShown; ++i) {
    releasedWidth += boxWidth(snapshot.released[i], Detail::fields) + kMargin;
  }
  width = releasedWidth > width ? releasedWidth : width;
  // A drawing is at least 180 units wide, even for an empty list.
  width = width < 20 * kCharWidth ? 20 * kCharWidth : width;

  append(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"list\"");
  append(out, " viewBox=\"0 0 ");
  appendSize(out, width);
  append(out, " ");
  appendSize(out, height);
  append(out, "\"");
  appendAttribute(out, "width", width);
  appendAttribute(out, "height", height);
  append(out, " role=\"img\" aria-label=\"The list: ");
  appendCount(out, snapshot.length);
  append(out, snapshot.length == 1 ? " node" : " nodes");
  append(out, "\">");
  append(out, "<defs>");
  // One arrowhead for plain arrows and one for rewired, so that each can be styled by its class.
  for (const char* suffix : {"", "-rewired"}) {
    append(out, "<marker id=\"arrow-");
    appendSize(out, id);
    append(out, suffix);
    append(out, "\" class=\"head");
    append(out, *suffix != '\0' ? " rewired" : "");
    append(out,
           "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"9\" "
           "markerHeight=\"9\" markerUnits=\"userSpaceOnUse\" orient=\"auto\"><path d=\"M0 0L10 "
           "5L0 10z\"/></marker>");
  }
  append(out, "</defs>");

  // Rows follow one another at equal steps from the margin; in each, the link band comes first and
  // the boxes hang from its lower edge.
  auto rowTop = [&](std::size_t row) { return kMargin + row * layout.rowHeight; };
  auto boxTop = [&](std::size_t row) { return rowTop(row) + layout.linkBand; };
  auto middle = [&](const Item& item) {
    // A node's arrow meets the middle of its own box, while a gap or the null, which has no box,
    // takes the middle of the tallest one.
    const std::size_t box = item.kind == ItemKind::node ? boxHeight(*item.node) : layout.boxHeight;
    return boxTop(item.row) + box / 2;
  };

  for (std::size_t i = 0; i < layout.count; ++i) {
    const Item& item = layout.items[i];
    const std::size_t top = boxTop(item.row);
    if (item.kind == ItemKind::node) {
      const Node& node = *item.node;
      // A new node is shown as new even if it is also marked changed. Rewiring does not colour the
      // box; it shows on the arrow and in the marks.
      const char* group = node.marks.linked    ? "node linked"
                          : node.marks.changed ? "node changed"
                                               : "node";
      drawBox(out, node, group, item.x, top, item.width, boxHeight(node));
      append(out, "</g>");
      // Measured from the tallest box, so the texts under a row line up whatever the height of
      // each box.
      std::size_t under = top + layout.boxHeight + kLine - 4;
      if (detail == Detail::addresses) {
        drawAddresses(out, node, item.x, under);
        under += 2 * kLine;
      }
      drawMarks(out, node, item.x, under);
    } else {
      append(out, item.kind == ItemKind::gap ? "<g class=\"gap\">" : "<g class=\"null\">");
      openText(out, nullptr, item.x + 4, top + layout.boxHeight / 2 + 5);
      if (item.kind == ItemKind::gap) {
        append(out, "\xE2\x80\xA6 ");
        appendCount(out, layout.hidden);
        append(out, snapshot.cut ? " or more \xE2\x80\xA6" : " more \xE2\x80\xA6");
      } else {
        append(out, "null");
      }
      append(out, "</text></g>");
    }
    // The null is last, so no arrow leaves it.
    if (i + 1 < layout.count) {
      const Item& next = layout.items[i + 1];
      const bool rewired = item.kind == ItemKind::node && item.node->marks.rewired;
      drawArrow(out, layout, item, next, middle(item), middle(next), rewired, id);
    }
  }

  // The named links, stacked above what they point at.
  std::size_t stackedOn[kMaxItems] = {};
  // The lines for links outside the list begin under the released part and move down by one for
  // each such link.
  std::size_t outsideY = listHeight + releasedHeight;
  for (const NamedLink& link : snapshot.links) {
    Item* item = itemFor(layout, link);
    append(out, "<g class=\"link");
    append(out, link.moved ? " moved" : "");
    append(out, "\" data-name=\"");
    appendEscaped(out, link.name.data(), link.name.size());
    append(out, "\">");
    std::size_t x = kMargin;
    std::size_t y = outsideY + kLine - 4;
    if (item != nullptr) {
      const auto index = static_cast<std::size_t>(item - layout.items);
      x = item->x + 4;
      // The first link on an item is lowest, and each later one goes a line higher. With a band of
      // 52 the baselines are 32 and 14 under the row's top.
      y = rowTop(item->row) + (layout.linkBand - 16) - stackedOn[index] * kLine - 4;
      ++stackedOn[index];
    } else {
      outsideY += kLine;
    }
    openText(out, nullptr, x, y);
    appendEscaped(out, link.name.data(), link.name.size());
    if (item == nullptr) {
      append(out, " \xE2\x86\x92 ");
      appendPointer(out, link.target);
      append(out, ", outside the list");
    }
    if (link.moved) {
      append(out, "<tspan class=\"mark moved\"> (moved)</tspan>");
    }
    append(out, "</text>");
    // The count was raised above, so 1 means the item's first link: a stack of links shares one
    // arrow, drawn from under its lowest name.
    if (item != nullptr && stackedOn[static_cast<std::size_t>(item - layout.items)] == 1) {
      append(out, "<path class=\"pointer\" d=\"M");
      appendSize(out, item->x + 12);
      append(out, " ");
      appendSize(out, rowTop(item->row) + layout.linkBand - 14);
      append(out, "V");
      appendSize(out, boxTop(item->row) - 2);
      append(out, "\" marker-end=\"");
      appendMarker(out, id, "");
      append(out, "\"/>");
    }
    append(out, "</g>");
  }

  if (releasedHeight > 0) {
    const std::size_t labelY = listHeight + kLine - 4;
    openText(out, "mark released", kMargin, labelY);
    append(out, "released");
    // Adds the copied nodes that found no place in the row to those whose fields were never
    // copied. The subtraction cannot wrap, as releasedShown is at most the number released.
    const std::size_t more = snapshot.released.size() - releasedShown + snapshot.releasedUncopied;
    if (more > 0) {
      append(out, " (and ");
      appendCount(out, more);
      append(out, " more not shown)");
    }
    append(out, "</text>");
    std::size_t x = kMargin;
    const std::size_t top = listHeight + kLine;
    for (std::size_t i = 0; i < releasedShown; ++i) {
      const Node& node = snapshot.released[i];
      const std::size_t boxW = boxWidth(node, Detail::fields);
      const std::size_t boxH = boxHeight(node);
      drawBox(out, node, "released", x, top, boxW, boxH);
      // A line from the lower left corner to the upper right crosses the box out, and the "</g>"
      // after it closes the group drawBox opened.
      append(out, "<path class=\"strike\" d=\"M");
      appendSize(out, x);
      append(out, " ");
      appendSize(out, top + boxH);
      append(out, "L");
      appendSize(out, x + boxW);
      append(out, " ");
      appendSize(out, top);
      append(out, "\"/></g>");
      x += boxW + kMargin;
    }
  }
  append(out, "</svg>");
}

}  // namespace listview
