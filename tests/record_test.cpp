// The recorded page in-process: the SVG of a snapshot read back as XML, the
// escaping of hostile texts, the parts of the page, and running out of memory.
#include "record.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "buffer.h"
#include "console.h"
#include "dialogue.h"
#include "inprocess.h"
#include "moves_html.h"
#include "page.h"
#include "recorded_page.h"
#include "svg.h"
#include "texts.h"
#include "utf8.h"
#include "view.h"

namespace {

using listview::Buffer;
using listview::Detail;
using listview::Snapshot;

// A small XML reader, enough for the SVG the page draws: elements,
// attributes, text and the five predefined entities.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Element> children;
  std::string text;  // all the text inside, children's included

  bool hasClass(const std::string& wanted) const {
    const auto found = attributes.find("class");
    if (found == attributes.end()) {
      return false;
    }
    const std::string classes = " " + found->second + " ";
    return classes.find(" " + wanted + " ") != std::string::npos;
  }
};

std::string decode(const std::string& raw) {
  static const std::map<std::string, std::string> entities = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"#39", "'"}};
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const std::size_t end = raw.find(';', i);
    const auto entity = entities.find(raw.substr(i + 1, end - i - 1));
    if (end == std::string::npos || entity == entities.end()) {
      ADD_FAILURE() << "a bare or unknown reference in: " << raw;
      return out;
    }
    out += entity->second;
    i = end;
  }
  return out;
}

// Parses the element at `at`; fails the test on anything malformed.
Element parseElement(const std::string& xml, std::size_t& at) {
  Element element;
  EXPECT_EQ(xml[at], '<');
  std::size_t i = at + 1;
  while (i < xml.size() && xml[i] != ' ' && xml[i] != '>' && xml[i] != '/') {
    element.name += xml[i++];
  }
  for (;;) {
    while (xml[i] == ' ') {
      ++i;
    }
    if (xml.compare(i, 2, "/>") == 0) {
      at = i + 2;
      return element;
    }
    if (xml[i] == '>') {
      ++i;
      break;
    }
    const std::size_t equals = xml.find('=', i);
    const std::string name = xml.substr(i, equals - i);
    EXPECT_EQ(xml[equals + 1], '"') << "attribute " << name;
    const std::size_t close = xml.find('"', equals + 2);
    const std::string raw = xml.substr(equals + 2, close - equals - 2);
    EXPECT_EQ(raw.find('<'), std::string::npos) << "a raw < in attribute " << name;
    element.attributes[name] = decode(raw);
    i = close + 1;
  }
  for (;;) {
    if (i >= xml.size()) {
      ADD_FAILURE() << "<" << element.name << "> is never closed";
      at = i;
      return element;
    }
    if (xml.compare(i, 2, "</") == 0) {
      const std::size_t close = xml.find('>', i);
      EXPECT_EQ(xml.substr(i + 2, close - i - 2), element.name);
      at = close + 1;
      return element;
    }
    if (xml[i] == '<') {
      element.children.push_back(parseElement(xml, i));
      element.text += element.children.back().text;
      continue;
    }
    const std::size_t next = xml.find('<', i);
    element.text += decode(xml.substr(i, next - i));
    i = next;
  }
}

Element parseSvg(const std::string& xml) {
  std::size_t at = 0;
  Element svg = parseElement(xml, at);
  EXPECT_EQ(svg.name, "svg");
  EXPECT_EQ(at, xml.size()) << "text after </svg>";
  return svg;
}

void collect(const Element& element, const std::string& name, const std::string& cls,
             std::vector<const Element*>& found) {
  if (element.name == name && (cls.empty() || element.hasClass(cls))) {
    found.push_back(&element);
  }
  for (const Element& child : element.children) {
    collect(child, name, cls, found);
  }
}

std::vector<const Element*> all(const Element& root, const std::string& name,
                                const std::string& cls = "") {
  std::vector<const Element*> found;
  collect(root, name, cls, found);
  return found;
}

// The texts of a group's <text> children, in order.
std::vector<std::string> texts(const Element& group) {
  std::vector<std::string> out;
  for (const Element* text : all(group, "text")) {
    out.push_back(text->text);
  }
  return out;
}

std::string toString(const Buffer& buffer) { return std::string(buffer.data, buffer.size); }

std::string svgOf(const Snapshot& snapshot, Detail detail = Detail::fields) {
  Buffer out;
  listview::drawSvg(out, snapshot, detail);
  EXPECT_FALSE(out.failed);
  std::string svg = toString(out);
  listview::release(out);
  return svg;
}

listview::Node node(listview::Address address, listview::Address next, std::size_t position,
                    std::vector<std::string> fields) {
  listview::Node n;
  n.address = address;
  n.next = next;
  n.position = position;
  for (std::string& field : fields) {
    n.fields.push_back({std::move(field)});
  }
  return n;
}

// Three names in namebook's order, head on the first and end on the last;
// Bea was just linked after Al, which rewired Al's next.
Snapshot threeNodes() {
  Snapshot s;
  s.step = 3;
  s.length = 3;
  s.nodes = {node(0x1000, 0x2000, 0, {"Al", "1"}), node(0x2000, 0x3000, 1, {"Bea", "2"}),
             node(0x3000, 0, 2, {"Cy", "3"})};
  s.nodes[0].marks.rewired = true;
  s.nodes[1].marks.linked = true;
  s.gapAt = 3;
  s.links = {{"head", 0x1000, 0, false}, {"end", 0x3000, 2, true}};
  return s;
}

TEST(RecordSvg, EmptyListShowsItsNamedLinksOverNull) {
  Snapshot s;
  s.links = {{"head", 0, listview::noPosition, false}, {"end", 0, listview::noPosition, false}};
  const Element svg = parseSvg(svgOf(s));
  EXPECT_TRUE(all(svg, "g", "node").empty());
  ASSERT_EQ(all(svg, "g", "null").size(), 1U);
  EXPECT_EQ(all(svg, "g", "null")[0]->text, "null");
  const auto links = all(svg, "g", "link");
  ASSERT_EQ(links.size(), 2U);
  EXPECT_EQ(links[0]->attributes.at("data-name"), "head");
  EXPECT_EQ(links[1]->attributes.at("data-name"), "end");
  EXPECT_TRUE(all(svg, "path", "arrow").empty());
}

TEST(RecordSvg, ThreeNodesInListOrderWithTheirLinksAndMarks) {
  const std::string xml = svgOf(threeNodes());
  const Element svg = parseSvg(xml);
  const auto nodes = all(svg, "g", "node");
  ASSERT_EQ(nodes.size(), 3U);
  EXPECT_EQ(texts(*nodes[0]), (std::vector<std::string>{"Al", "1"}));
  EXPECT_EQ(texts(*nodes[1]), (std::vector<std::string>{"Bea", "2"}));
  EXPECT_EQ(texts(*nodes[2]), (std::vector<std::string>{"Cy", "3"}));
  EXPECT_TRUE(nodes[1]->hasClass("linked"));
  EXPECT_FALSE(nodes[0]->hasClass("linked"));

  // Three arrows from the nodes, the last to null; only Al's rewired.
  const auto arrows = all(svg, "path", "arrow");
  ASSERT_EQ(arrows.size(), 3U);
  EXPECT_TRUE(arrows[0]->hasClass("rewired"));
  EXPECT_FALSE(arrows[1]->hasClass("rewired"));
  EXPECT_EQ(all(svg, "g", "null").size(), 1U);

  const auto links = all(svg, "g", "link");
  ASSERT_EQ(links.size(), 2U);
  EXPECT_EQ(links[0]->attributes.at("data-name"), "head");
  EXPECT_FALSE(links[0]->hasClass("moved"));
  EXPECT_TRUE(links[1]->hasClass("moved"));
  EXPECT_EQ(links[1]->text, "end (moved)");

  // Each mark is a word too, for black and white and for screen readers.
  EXPECT_EQ(all(svg, "tspan", "linked").at(0)->text, "new");
  EXPECT_EQ(all(svg, "tspan", "rewired").at(0)->text, "relinked");
  EXPECT_TRUE(all(svg, "g", "released").empty());
  EXPECT_EQ(xml.find("address"), std::string::npos);
}

// The corners of a path of straight lines, "M x y" then H and V steps.
std::vector<std::pair<long, long>> cornersOf(const std::string& d) {
  std::vector<std::pair<long, long>> corners;
  std::istringstream in(d);
  char command = 0;
  long x = 0;
  long y = 0;
  while (in >> command) {
    if (command == 'M') {
      in >> x >> y;
    } else if (command == 'H') {
      in >> x;
    } else if (command == 'V') {
      in >> y;
    } else {
      ADD_FAILURE() << "a path of more than straight lines: " << d;
      break;
    }
    corners.emplace_back(x, y);
  }
  return corners;
}

// A list too wide for one row goes on in the row below: the link between
// the rows is one connector from the right edge of the box it leaves, right
// a little, down between the rows, back to the margin, down to the next
// row's middle line and into its first box. No arrow starts at the margin.
TEST(RecordSvg, AListThatWrapsLeadsOnFromTheBoxItLeaves) {
  Snapshot s;
  s.step = 4;
  s.length = 4;
  s.nodes = {node(0x1000, 0x2000, 0, {"Alexander", "1"}),
             node(0x2000, 0x3000, 1, {"Bartholomew", "2"}),
             node(0x3000, 0x4000, 2, {"Christopher", "3"}), node(0x4000, 0, 3, {"Dominique", "4"})};
  s.nodes[1].marks.rewired = true;
  s.nodes[3].marks.linked = true;
  s.gapAt = 4;
  s.links = {{"head", 0x1000, 0, false}, {"end", 0x4000, 3, true}};
  const Element svg = parseSvg(svgOf(s));
  struct Box {
    long left, right, top, bottom;
  };
  std::vector<Box> boxes;
  for (const Element* rect : all(svg, "rect", "box")) {
    const long x = std::stol(rect->attributes.at("x"));
    const long y = std::stol(rect->attributes.at("y"));
    boxes.push_back({x, x + std::stol(rect->attributes.at("width")), y,
                     y + std::stol(rect->attributes.at("height"))});
  }
  ASSERT_EQ(boxes.size(), 4U);
  // Alexander and Bartholomew on the first row, Christopher and Dominique
  // on the second.
  ASSERT_EQ(boxes[0].top, boxes[1].top);
  ASSERT_LT(boxes[1].bottom, boxes[2].top);
  ASSERT_EQ(boxes[2].top, boxes[3].top);
  const auto middle = [](const Box& box) { return (box.top + box.bottom) / 2; };

  const auto arrows = all(svg, "path", "arrow");
  ASSERT_EQ(arrows.size(), 4U);  // the last to null
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    const auto corners = cornersOf(arrows[i]->attributes.at("d"));
    ASSERT_GE(corners.size(), 2U);
    EXPECT_EQ(corners.front(), std::make_pair(boxes[i].right, middle(boxes[i])))
        << "arrow " << i << " starts at the right edge of the box it leaves";
    if (i + 1 < boxes.size()) {
      const Box& next = boxes[i + 1];
      EXPECT_EQ(corners.back().second, middle(next)) << "arrow " << i;
      EXPECT_LT(corners.back().first, next.left) << "arrow " << i;
      EXPECT_GE(corners.back().first, next.left - 10) << "arrow " << i << " ends at the box";
    }
    EXPECT_EQ(corners.size(), i == 1 ? 6U : 2U) << "arrow " << i;
  }

  // The connector, as it goes, and in the colour of the link just rewired.
  EXPECT_TRUE(arrows[1]->hasClass("rewired"));
  const auto corners = cornersOf(arrows[1]->attributes.at("d"));
  ASSERT_EQ(corners.size(), 6U);
  const auto [startX, startY] = corners[0];
  EXPECT_GT(corners[1].first, startX);  // right a little
  EXPECT_EQ(corners[1].second, startY);
  EXPECT_EQ(corners[2].first, corners[1].first);  // down between the rows
  EXPECT_GT(corners[2].second, boxes[1].bottom);
  EXPECT_LT(corners[2].second, boxes[2].top);
  EXPECT_EQ(corners[3].second, corners[2].second);  // back to the margin
  EXPECT_LT(corners[3].first, boxes[0].left);
  EXPECT_EQ(corners[4].first, corners[3].first);  // down to the middle line
  EXPECT_EQ(corners[4].second, middle(boxes[2]));
  EXPECT_GT(corners[5].first, corners[4].first);  // and into the box
}

// Two links on one node stand together over one arrow, "head, end", as the
// terminal writes them: the second never seems to point at nothing.
TEST(RecordSvg, TwoLinksOnOneNodeStandTogetherOverOneArrow) {
  Snapshot s;
  s.step = 1;
  s.length = 1;
  s.nodes = {node(0x1000, 0, 0, {"Al", "1"})};
  s.gapAt = 1;
  s.links = {{"head", 0x1000, 0, false}, {"end", 0x1000, 0, false}};
  const Element svg = parseSvg(svgOf(s));
  const auto links = all(svg, "g", "link");
  ASSERT_EQ(links.size(), 2U);
  EXPECT_EQ(all(svg, "path", "pointer").size(), 1U);
  const auto separators = all(svg, "text", "separator");
  ASSERT_EQ(separators.size(), 1U);
  EXPECT_EQ(separators[0]->text, ",");
  // Between the names, where the terminal has its comma.
  const auto x = [](const Element* element) {
    return std::stol(all(*element, "text").at(0)->attributes.at("x"));
  };
  const long comma = std::stol(separators[0]->attributes.at("x"));
  EXPECT_LT(x(links[0]), comma);
  EXPECT_LT(comma, x(links[1]));
}

TEST(RecordSvg, ReleasedNodeIsDrawnStruckBesideTheList) {
  Snapshot s;
  s.length = 1;
  s.nodes = {node(0x1000, 0, 0, {"Al", "1"})};
  s.nodes[0].marks.rewired = true;
  s.gapAt = 1;
  s.released = {node(0x2000, 0, 1, {"Bea", "2"})};
  s.links = {{"head", 0x1000, 0, false}, {"end", 0x1000, 0, true}};
  const Element svg = parseSvg(svgOf(s));
  ASSERT_EQ(all(svg, "g", "node").size(), 1U);
  const auto released = all(svg, "g", "released");
  ASSERT_EQ(released.size(), 1U);
  EXPECT_EQ(texts(*released[0]), (std::vector<std::string>{"Bea", "2"}));
  EXPECT_EQ(all(*released[0], "path", "strike").size(), 1U);
  EXPECT_EQ(all(svg, "text", "released").at(0)->text, "released:");
}

TEST(RecordSvg, AddressesAreWrittenAsPercentPWritesThem) {
  const Element svg = parseSvg(svgOf(threeNodes(), Detail::addresses));
  const auto addresses = all(svg, "text", "address");
  ASSERT_EQ(addresses.size(), 6U);
  EXPECT_EQ(addresses[0]->text, "at 0x1000");
  EXPECT_EQ(addresses[1]->text, "next 0x2000");
  EXPECT_EQ(addresses[5]->text, "next (nil)");
  // The addresses stand outside the node groups, whose texts stay the fields.
  EXPECT_EQ(texts(*all(svg, "g", "node")[0]), (std::vector<std::string>{"Al", "1"}));
}

TEST(RecordSvg, LongListShowsBothEndsAndCountsTheRest) {
  Snapshot s;
  s.length = 10000;
  for (std::size_t i = 0; i < 64; ++i) {
    s.nodes.push_back(node(0x1000 + i, 0x1001 + i, i, {std::to_string(i)}));
  }
  for (std::size_t i = 10000 - 64; i < 10000; ++i) {
    s.nodes.push_back(node(0x9000 + i, i + 1 < 10000 ? 0x9001 + i : 0, i, {std::to_string(i)}));
  }
  s.gapAt = 64;
  s.links = {{"curr", 0x9000 + 9999, 9999, false}, {"mid", 0x1000 + 100, 100, false}};
  const Element svg = parseSvg(svgOf(s));
  const auto nodes = all(svg, "g", "node");
  ASSERT_GE(nodes.size(), 2U);
  ASSERT_LT(nodes.size(), 128U);
  EXPECT_EQ(texts(*nodes.front())[0], "0");
  EXPECT_EQ(texts(*nodes.back())[0], "9999");
  ASSERT_EQ(all(svg, "g", "gap").size(), 1U);
  std::string hidden = std::to_string(10000 - nodes.size());
  hidden.insert(1, ",");
  EXPECT_EQ(all(svg, "g", "gap")[0]->text, "\u2026 " + hidden + " more \u2026");
  const auto links = all(svg, "g", "link");
  ASSERT_EQ(links.size(), 2U);
  EXPECT_EQ(links[0]->attributes.at("data-name"), "mid");  // above the gap, which comes first
  EXPECT_EQ(links[0]->text, "mid (node 101)");
  EXPECT_EQ(links[1]->text, "curr");
}

// The page draws the layout the terminal draws: the same compartments (no
// more, no fewer), named links side by side above the node they share, and
// lines of the same columns.
TEST(RecordSvg, ThePageShowsTheTerminalsBoxes) {
  Snapshot s;
  s.length = 1;
  s.nodes = {node(0x1000, 0, 0, {"Al", "1"})};
  s.links = {{"head", 0x1000, 0, false}, {"end", 0x1000, 0, true}};
  const Element svg = parseSvg(svgOf(s));
  const auto nodes = all(svg, "g", "node");
  ASSERT_EQ(nodes.size(), 1U);
  EXPECT_EQ(texts(*nodes[0]), (std::vector<std::string>{"Al", "1"}));
  EXPECT_EQ(all(*nodes[0], "path", "divider").size(), 1U);  // two compartments
  EXPECT_TRUE(all(svg, "circle").empty());
  const auto links = all(svg, "g", "link");
  ASSERT_EQ(links.size(), 2U);
  const auto head = all(*links[0], "text");
  const auto end = all(*links[1], "text");
  ASSERT_EQ(head.size(), 1U);
  ASSERT_EQ(end.size(), 1U);
  EXPECT_EQ(head[0]->attributes.at("y"), end[0]->attributes.at("y"));  // one line, as "head, end"
  // "head, " takes six columns of ten units.
  EXPECT_EQ(std::stoi(end[0]->attributes.at("x")) - std::stoi(head[0]->attributes.at("x")), 60);
}

TEST(RecordSvg, UnsetSlotsAreMarkedNotRead) {
  Snapshot s;
  s.length = 1;
  s.nodes = {node(0x1000, 0, 0, {"a"})};
  s.nodes[0].fields.push_back({"", false});
  s.gapAt = 1;
  const Element svg = parseSvg(svgOf(s));
  const auto fields = all(*all(svg, "g", "node")[0], "text");
  ASSERT_EQ(fields.size(), 2U);
  EXPECT_TRUE(fields[1]->hasClass("unset"));
  EXPECT_EQ(fields[1]->text, "\u2591");  // as the terminal draws it
}

// The page numbers each node once, so that a move can name it in any
// drawing: a node keeps its number in the step that releases it, whose
// moves read it and whose previous list they are drawn on; the step after
// gives its address, if a new node takes it, a number of its own.
TEST(PageMoves, ANodeKeepsItsNumberThroughTheStepThatReleasesIt) {
  listview::NodeNumbering numbering;
  const listview::NodeNumbers numbers = listview::numbersOf(numbering);
  const auto number = [&numbers](listview::Address address) {
    return numbers.of(numbers.context, address);
  };
  Snapshot listed;
  listed.nodes = {node(0x1000, 0x2000, 0, {"Al"}), node(0x2000, 0, 1, {"Bo"})};
  listed.length = 2;
  listview::renumber(numbering, listed);
  const std::size_t al = number(0x1000);
  const std::size_t bo = number(0x2000);
  EXPECT_NE(al, bo);

  Snapshot released;
  released.nodes = {node(0x2000, 0, 0, {"Bo"})};
  released.length = 1;
  released.released = {node(0x1000, 0x2000, 0, {"Al"})};
  listview::renumber(numbering, released);
  EXPECT_EQ(number(0x1000), al);
  EXPECT_EQ(number(0x2000), bo);

  Snapshot reused;
  reused.nodes = {node(0x2000, 0x1000, 0, {"Bo"}), node(0x1000, 0, 1, {"Cy"})};
  reused.length = 2;
  listview::renumber(numbering, reused);
  EXPECT_NE(number(0x1000), al);
  EXPECT_EQ(number(0x2000), bo);
}

// A reader who cannot see the drawing hears it from the <svg>'s text
// alternative: the list in order from the links at its first node, with
// each node's fields and marks, then the other links, what was released and
// the links that point outside.
TEST(RecordSvg, ItsTextAlternativeReadsTheListInOrder) {
  const auto label = [](const Snapshot& s, Detail detail = Detail::fields) {
    const Element svg = parseSvg(svgOf(s, detail));
    EXPECT_EQ(svg.attributes.at("role"), "img");
    return svg.attributes.at("aria-label");
  };
  EXPECT_EQ(label(threeNodes()),
            "head \u2192 Al, 1 (relinked) \u2192 Bea, 2 (new) \u2192 Cy, 3 \u2192 null; "
            "end (moved) \u2192 Cy, 3");
  EXPECT_EQ(label(threeNodes(), Detail::addresses),
            "head \u2192 Al, 1 at 0x1000 (relinked) \u2192 Bea, 2 at 0x2000 (new) \u2192 "
            "Cy, 3 at 0x3000 \u2192 null; end (moved) \u2192 Cy, 3 at 0x3000");

  Snapshot empty;
  empty.links = {{"head", 0, listview::noPosition, false}, {"end", 0, listview::noPosition, false}};
  EXPECT_EQ(label(empty), "head, end \u2192 null");

  // No link at the first node; a link that points outside; a node released;
  // a slot never set; a name that is markup, as text.
  Snapshot s;
  s.length = 2;
  s.nodes = {node(0x1000, 0x2000, 0, {"<b>"}), node(0x2000, 0, 1, {"b"})};
  s.nodes[1].fields.push_back({"", false});
  s.gapAt = 2;
  s.released = {node(0x3000, 0, 2, {"x", "9"}), node(0x4000, 0, 3, {"y", "8"})};
  s.links = {{"\"p\"", 0x2000, 1, false}, {"q", 0x9000, listview::noPosition, false}};
  EXPECT_EQ(label(s),
            "<b> \u2192 b, not set \u2192 null; \"p\" \u2192 b, not set; released: x, 9; y, 8; "
            "q points outside the list");

  // A long list: its first nodes, the gap as drawn, its last nodes, and a
  // link into the gap by the node's number.
  Snapshot longList;
  longList.length = 10000;
  for (std::size_t i = 0; i < 64; ++i) {
    longList.nodes.push_back(node(0x1000 + i, 0x1001 + i, i, {std::to_string(i)}));
  }
  for (std::size_t i = 10000 - 64; i < 10000; ++i) {
    longList.nodes.push_back(
        node(0x9000 + i, i + 1 < 10000 ? 0x9001 + i : 0, i, {std::to_string(i)}));
  }
  longList.gapAt = 64;
  longList.links = {{"head", 0x1000, 0, false}, {"mid", 0x1000 + 100, 100, false}};
  const std::string words = label(longList);
  EXPECT_EQ(words.rfind("head \u2192 0 \u2192 1 \u2192 ", 0), 0U) << words;
  EXPECT_NE(words.find(" more \u2026 \u2192 "), std::string::npos) << words;
  const std::string tail = " \u2192 9999 \u2192 null; mid \u2192 node 101";
  EXPECT_EQ(words.substr(words.size() - std::min(words.size(), tail.size())), tail) << words;
}

// Whether every character of `xml` may stand in an XML 1.0 document, and
// none is one that a view shows escaped (C1 controls, bidirectional
// controls, noncharacters).
bool onlyShownCharacters(const std::string& xml) {
  for (std::size_t i = 0; i < xml.size();) {
    const console::utf8::Character c = console::utf8::decode(std::string_view(xml).substr(i));
    if (c.length == 0) {
      return false;
    }
    const char32_t u = c.codePoint;
    const bool allowed =
        u == 0x9 || u == 0xA || (u >= 0x20 && u < 0x7F) || (u > 0x9F && u < 0xFFFE);
    const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    if (!allowed || bidi) {
      return false;
    }
    i += c.length;
  }
  return true;
}

// Hostile texts come out as the same text, never as markup; what a view
// does not show as itself is written as \xNN, as on the terminal.
TEST(RecordEscaping, HostileTextsStayText) {
  struct Case {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"a&b\"c'd>", "a&b\"c'd>"},
      {"</text></g><g class=\"node\">", "</text></g><g class=\"node\">"},
      {"caf\xC3\xA9 \xE2\x86\x92", "caf\xC3\xA9 \xE2\x86\x92"},  // UTF-8 kept
      {"bad\xFF\xC3(", "bad\\xFF\\xC3("},                        // bytes that are not UTF-8
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                       // no surrogates
      {"bell\x07"
       "esc\x1b[31m",
       "bell\\x07esc\\x1B[31m"},                  // controls
      {"del\x7F\xC2\x85", "del\\x7F\\xC2\\x85"},  // DEL and a C1 control
      {"ab\xE2\x80\xAE"
       "cd\xE2\x81\xA6",
       "ab\\xE2\\x80\\xAEcd\\xE2\\x81\\xA6"},                          // bidi
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\\xEF\\xBF\\xBE\\xEF\\xBF\\xBF"},  // not allowed in XML
  };
  for (const Case& c : cases) {
    Snapshot s;
    s.length = 1;
    s.nodes = {node(0x1000, 0, 0, {c.raw})};
    s.links = {{c.raw, 0x1000, 0, false}};
    const std::string xml = svgOf(s);
    EXPECT_EQ(xml.find("<script"), std::string::npos) << xml;
    EXPECT_TRUE(onlyShownCharacters(xml)) << xml;
    const Element svg = parseSvg(xml);
    const auto nodes = all(svg, "g", "node");
    ASSERT_EQ(nodes.size(), 1U) << xml;
    EXPECT_EQ(texts(*nodes[0]), std::vector<std::string>{c.shown});
    ASSERT_EQ(all(svg, "g", "link").size(), 1U);
    EXPECT_EQ(all(svg, "g", "link")[0]->attributes.at("data-name"), c.shown);
  }
}

// The dialogue on the page: what was typed and written stays text; a
// control shows as its picture, and what a view does not show as itself
// as \xNN.
TEST(RecordEscaping, TheDialogueShowsControlsAsPicturesAndTheRestEscaped) {
  const struct {
    std::string raw;
    std::string html;
  } cases[] = {
      {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&#39;"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"bell\x07\x1b[2J\r", "bell\xE2\x90\x87\xE2\x90\x9B[2J\xE2\x90\x8D"},
      {"del\x7F", "del\xE2\x90\xA1"},
      {"c1\xC2\x9B", "c1\\xC2\\x9B"},
      {"rlo\xE2\x80\xAEiso\xE2\x81\xA8", "rlo\\xE2\\x80\\xAEiso\\xE2\\x81\\xA8"},
      {"\xEF\xBF\xBF\xFF", "\\xEF\\xBF\\xBF\\xFF"},
      {"caf\xC3\xA9 \xE6\xBC\xA2", "caf\xC3\xA9 \xE6\xBC\xA2"},
  };
  for (const auto& c : cases) {
    Buffer out;
    listview::appendEscaped(out, c.raw.data(), c.raw.size());
    EXPECT_EQ(toString(out), c.html) << c.raw;
    EXPECT_TRUE(onlyShownCharacters(toString(out))) << c.raw;
    listview::release(out);
  }
}

TEST(RecordEscaping, UTF8CutAtTheEndIsLeftForTheNextBytes) {
  EXPECT_EQ(listview::wholeCharacters("ab\xE2\x86", 4), 2U);
  EXPECT_EQ(listview::wholeCharacters("ab\xE2\x86\x92", 5), 5U);
  EXPECT_EQ(listview::wholeCharacters("ab\xFF", 3), 3U);  // invalid, not cut
}

TEST(RecordPage, TypedTextAndKeysAreMarkedAndEscaped) {
  Buffer out;
  listview::appendTyped(out, "<b>Al</b>", 9);
  listview::appendKey(out, 'y');
  listview::appendKey(out, '\r');
  listview::appendKey(out, '<');
  EXPECT_EQ(toString(out),
            "<kbd class=\"typed\">&lt;b&gt;Al&lt;/b&gt;</kbd>\n<kbd class=\"key\">y</kbd>"
            "<kbd class=\"key\">Enter</kbd><kbd class=\"key\">&lt;</kbd>");
  listview::release(out);
}

// A key that writes nothing visible is named as the keyboard names it.
TEST(RecordPage, KeysThatShowNothingAreNamed) {
  const struct {
    unsigned char key;
    const char* name;
  } cases[] = {{'\r', "Enter"},     {'\n', "Enter"}, {0x1b, "Esc"},
               {' ', "Space"},      {'\t', "Tab"},   {0x7f, "Backspace"},
               {0x08, "Backspace"}, {'a', "a"},      {'&', "&amp;"}};
  for (const auto& c : cases) {
    Buffer out;
    listview::appendKey(out, c.key);
    EXPECT_EQ(toString(out), std::string("<kbd class=\"key\">") + c.name + "</kbd>")
        << "key " << static_cast<int>(c.key);
    listview::release(out);
  }
}

// Each step's heading: its number, the caption when there is one, and the
// list's length in nodes.
TEST(RecordPage, EachStepIsHeadedByItsNumberCaptionAndLength) {
  const struct {
    std::size_t number;
    const char* caption;
    std::size_t length;
    const char* heading;
  } cases[] = {{1, "add()", 0, "Step 1: add() (0 nodes)"},
               {2, "add()", 1, "Step 2: add() (1 node)"},
               {3, "", 3, "Step 3 (3 nodes)"},
               {12, "a<b", 3, "Step 12: a&lt;b (3 nodes)"}};
  for (const auto& c : cases) {
    Snapshot s = threeNodes();
    s.nodes.resize(c.length);
    s.length = c.length;
    s.gapAt = c.length;
    s.caption = c.caption;
    Buffer page;
    Buffer dialogue;
    listview::appendStep(page, c.number, s, Detail::fields, dialogue);
    const std::string html = toString(page);
    const std::size_t start = html.find("<h2>");
    const std::size_t end = html.find("</h2>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << html;
    EXPECT_EQ(html.substr(start + 4, end - start - 4), c.heading);
    listview::release(page);
    listview::release(dialogue);
  }
}

// The page is written in parts: the head, then each step, then the end.
// Each part ends with the mark that lets a browser show it only once whole.
TEST(RecordPage, OneSectionPerStepAndTheDialogueAfterTheLast) {
  Buffer page;
  Buffer dialogue;
  listview::append(dialogue, "Enter in name -- ");
  listview::appendPageHead(page, "name<book>");
  const std::string head = toString(page);
  listview::appendStep(page, 1, threeNodes(), Detail::fields, dialogue);
  const std::string first = toString(page).substr(head.size());
  listview::appendStep(page, 2, threeNodes(), Detail::fields, dialogue);
  listview::appendPageEnd(page, dialogue, true);
  const std::string html = toString(page);
  EXPECT_EQ(head.rfind("<!DOCTYPE html>\n", 0), 0U);
  EXPECT_EQ(head.substr(head.size() - 7), "<main>\n");
  EXPECT_NE(head.find("<title>name&lt;book&gt;: a recorded session</title>"), std::string::npos);
  EXPECT_EQ(first.rfind("<section class=\"step\" id=\"step-1\">", 0), 0U);
  const std::string wholeEnd = "<span class=\"whole\"></span>\n</section>\n";
  EXPECT_EQ(first.substr(first.size() - wholeEnd.size()), wholeEnd);
  EXPECT_EQ(dialogue::occurrences(html, "<section class=\"step\""), 2U);
  EXPECT_NE(html.find("id=\"step-2\""), std::string::npos);
  EXPECT_NE(html.find("<section class=\"end\">"), std::string::npos);
  EXPECT_NE(html.find("<p>The session ended here.</p>\n<span class=\"whole\"></span>\n"),
            std::string::npos);
  // One file: nothing is fetched from anywhere.
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  EXPECT_EQ(html.find("@import"), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
  listview::release(page);
  listview::release(dialogue);
}

TEST(RecordMemory, ABufferThatFindsNoMemoryKeepsWhatItHadAndSaysSo) {
  Buffer out;
  listview::append(out, "kept");
  {
    support::AllocationFailure failure;
    listview::append(out, std::string(1000, 'x').c_str());
  }
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(toString(out), "kept");
  listview::append(out, "more");  // stays failed: the text is incomplete
  EXPECT_EQ(toString(out), "kept");
  listview::release(out);
}

}  // namespace

// Recorded sessions as real processes: what ends a session early leaves a
// valid page of the steps so far; a path that cannot be written stops the
// program before its dialogue.
namespace {

using support::readRecordedPage;
using support::RecordedPage;
using support::ScratchFolder;

const char* const kNamebookMenu =
    "1 add a name \n2 delete a name \n3 list all names \n4 search for name \n"
    "5 insert a name \n0 quit\n";

dialogue::Run namebookRun(const std::string& page, std::string input) {
  dialogue::Run run{.program = "namebook", .input = std::move(input)};
  run.args = {"--record", page};
  return run;
}

TEST(RecordSession, TheEndOfInputLeavesAPageOfTheStepsSoFar) {
  ScratchFolder folder;
  const std::string page = folder.path + "/names.html";
  // Two names added, then the input ends at the id prompt of a third.
  const dialogue::Outcome outcome = dialogue::run(namebookRun(page, "1\nAl 1\n1\nBo 2\n1\nCy\n"));
  EXPECT_EQ(outcome.status, 0) << dialogue::describe({}, outcome);
  const RecordedPage recorded = readRecordedPage(page);
  EXPECT_TRUE(recorded.complete);
  EXPECT_TRUE(recorded.finished);
  // add, add, and the release at the end
  EXPECT_EQ(recorded.steps, 3U);
  EXPECT_EQ(recorded.svgs, recorded.steps);
  const std::string menu = kNamebookMenu;
  EXPECT_EQ(recorded.dialogue, menu + "{1}\nEnter in name -- {Al 1}\nEnter in id -- " + menu +
                                   "{1}\nEnter in name -- {Bo 2}\nEnter in id -- " + menu +
                                   "{1}\nEnter in name -- {Cy}\nEnter in id -- ");
  EXPECT_EQ(folder.files(), std::vector<std::string>{"names.html"});  // no temporary left
  // The terminal is told where the page is, after the dialogue's last prompt
  // (through a launcher, the program has no console to tell).
  if (!dialogue::launched()) {
    EXPECT_NE(outcome.tty.find("\nnamebook: 3 steps recorded in " + page + "\r\n"),
              std::string::npos)
        << dialogue::escape(outcome.tty);
  }
  // Without a terminal nothing is said.
  dialogue::Run unseen = namebookRun(page, "1\nAl 1\n0\n");
  unseen.terminal = false;
  const dialogue::Outcome quiet = dialogue::run(unseen);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(readRecordedPage(page).steps, 2U);
}

TEST(RecordSession, CtrlCAtAKeyWaitLeavesAPageOfTheStepsSoFar) {
  ScratchFolder folder;
  const std::string page = folder.path + "/students.html";
  dialogue::Run run{.program = "studentbook", .input = "1\n2\n7 abc 2\n4\n"};
  run.args = {"--record", page};
  run.closeInput = false;
  dialogue::Session session(run);
  ASSERT_TRUE(session.pressKey('a'));     // the pause after the insertion
  ASSERT_TRUE(session.waitForKeyWait());  // the pause after the display
  session.type("\x03");
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.signal, SIGINT) << dialogue::describe(run, outcome);
  const RecordedPage recorded = readRecordedPage(page);
  EXPECT_TRUE(recorded.complete);
  EXPECT_FALSE(recorded.finished);
  EXPECT_EQ(recorded.steps, 2U);  // the insertion and the display
  EXPECT_NE(recorded.dialogue.find("{7 abc 2}"), std::string::npos) << recorded.dialogue;
  EXPECT_NE(recorded.dialogue.find("\u2039a\u203a"), std::string::npos) << recorded.dialogue;
  EXPECT_NE(recorded.html.find("\">abc</text>"), std::string::npos);
  EXPECT_EQ(folder.files(), std::vector<std::string>{"students.html"});
}

// Memory running out at any of the last allocations of a session leaves a
// page that is whole, whatever else the program could still do.
TEST(RecordOutOfMemory, LeavesAWholePageWhereverItRunsOut) {
  if (!dialogue::canPreloadAllocator()) {
    GTEST_SKIP() << "the preloaded allocator cannot run in this build";
  }
  // Without a terminal, a recording memory stopped is said at the end on
  // standard error, and the status stays the program's own.
  const std::regex stopped(
      "namebook: .*names\\.html (holds [0-9]+ steps?; the recording stopped "
      "there|was not recorded): Cannot allocate memory\n");
  for (long refused = 1; refused <= 40; refused += 3) {
    const bool terminal = refused % 2 == 1;
    SCOPED_TRACE("the last " + std::to_string(refused) + " allocations refused" +
                 (terminal ? "" : ", no terminal"));
    ScratchFolder folder;
    const std::string page = folder.path + "/names.html";
    dialogue::Run run = namebookRun(page, "1\nAl 1\n5\nBo 2\n3\n2\nAl\n1\nCy 3\n0\n");
    run.terminal = terminal;
    long total = 0;
    const dialogue::Outcome outcome = dialogue::runRefusingLast(run, refused, total);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 0);
    if (terminal) {
      EXPECT_EQ(outcome.err, "");
    } else if (!outcome.err.empty()) {
      EXPECT_TRUE(std::regex_match(outcome.err, stopped)) << outcome.err;
    }
    const RecordedPage recorded = readRecordedPage(page);
    EXPECT_TRUE(recorded.complete) << recorded.html;
    EXPECT_EQ(recorded.svgs, recorded.steps);
    for (const std::string& name : folder.files()) {
      EXPECT_EQ(name, "names.html");
    }
  }
}

TEST(RecordSession, APathThatCannotBeWrittenStopsBeforeTheDialogue) {
  ScratchFolder folder;
  const std::string file = folder.path + "/file";
  std::FILE* made = std::fopen(file.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  ASSERT_EQ(mkdir((folder.path + "/folder").c_str(), 0755), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder.path + "/missing/page.html", "No such file or directory"},
      {folder.path + "/folder", "Is a directory"},
      // The Windows runtime says a file in the way of a folder is missing.
      {file + "/page.html", dialogue::launched() ? "No such file or directory" : "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const dialogue::Outcome outcome = dialogue::run(namebookRun(c.path, "1\nAl 1\n0\n"));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "namebook: cannot write " + c.path + ": " + c.reason + "\n");
  }
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"file", "folder"}));
}

// staffcards drops what was typed ahead when it asks for the name, the line
// end of the number included: the typed number still ends there on the page.
TEST(RecordSession, TypedAheadThatIsDroppedEndsTheTypedLine) {
  ScratchFolder folder;
  const std::string page = folder.path + "/cards.html";
  dialogue::Run run{.program = "staffcards", .inputOnTerminal = true};
  run.args = {"--record", page};
  dialogue::Session session(run);
  ASSERT_TRUE(session.pressKey('1'));
  ASSERT_TRUE(session.waitForOutput("Number      : "));
  session.send("7\n");
  ASSERT_TRUE(session.waitForOutput("name        : "));
  session.send("Ann Lee\n");
  ASSERT_TRUE(session.waitForOutput("Designation : "));
  session.send("Clerk\n");
  ASSERT_TRUE(session.pressKey('5'));
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
  const RecordedPage recorded = readRecordedPage(page);
  EXPECT_NE(
      recorded.dialogue.find("Number      : {7}\nEnter the Employee name        : {Ann Lee}\n"),
      std::string::npos)
      << recorded.dialogue;
}

TEST(RecordSession, HostileTypedTextShowsAsTextOnThePage) {
  ScratchFolder folder;
  const std::string page = folder.path + "/names.html";
  const dialogue::Outcome outcome =
      dialogue::run(namebookRun(page, "1\n<script>x</script> 1\n1\n&lt;b\"' 2\n3\n0\n"));
  EXPECT_EQ(outcome.status, 0);
  const RecordedPage recorded = readRecordedPage(page);
  ASSERT_TRUE(recorded.complete);
  EXPECT_EQ(recorded.html.find("<script>x"), std::string::npos);
  EXPECT_NE(recorded.dialogue.find("{<script>x</script> 1}"), std::string::npos);
  EXPECT_NE(recorded.dialogue.find("Name ->&lt;b\"'\n"), std::string::npos);
  EXPECT_NE(recorded.html.find("\">&lt;script&gt;x&lt;/script&gt;</text>"), std::string::npos);
}

}  // namespace

namespace {

// The programs that have no sample session in docs/programs.md record the
// same steps as the terminal view draws, and tracechain's output stays the
// same (nodewalk's holds addresses, which differ from run to run).
TEST(RecordSession, ScriptedRunsRecordEachStepTheViewDraws) {
  const std::regex drawnStep(" step ([0-9]+)[: ]");
  for (const std::string program : {"tracechain", "nodewalk"}) {
    SCOPED_TRACE(program);
    ScratchFolder folder;
    const std::string page = folder.path + "/run.html";
    dialogue::Run plain{.program = program};
    plain.releasesEverything = program != "tracechain";  // it keeps its list to the end
    dialogue::Run run = plain;
    run.args = {"--show", "--record", page};
    const dialogue::Outcome recordedRun = dialogue::run(run);
    const dialogue::Outcome plainRun = dialogue::run(plain);
    if (program == "tracechain") {
      EXPECT_EQ(recordedRun.out, plainRun.out);
    }
    EXPECT_EQ(recordedRun.status, plainRun.status);
    const RecordedPage recorded = readRecordedPage(page);
    EXPECT_TRUE(recorded.complete && recorded.finished);
    const auto drawn = static_cast<std::size_t>(std::distance(
        std::sregex_iterator(recordedRun.tty.begin(), recordedRun.tty.end(), drawnStep),
        std::sregex_iterator()));
    EXPECT_GT(drawn, 1U);
    EXPECT_EQ(recorded.steps, drawn);
    EXPECT_EQ(recorded.svgs, drawn);
    // Each step has the same name on the page as on the terminal.
    const std::regex terminalName(" step [0-9]+: (.*) (?:-|\xC2\xB7) [0-9,]+ nodes? ");
    std::vector<std::string> names;
    for (auto match =
             std::sregex_iterator(recordedRun.tty.begin(), recordedRun.tty.end(), terminalName);
         match != std::sregex_iterator(); ++match) {
      names.push_back("Step " + std::to_string(names.size() + 1) + ": " + (*match)[1].str());
    }
    ASSERT_EQ(names.size(), recorded.captions.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(recorded.captions[i].rfind(names[i] + " (", 0), 0U) << recorded.captions[i];
    }
  }
}

}  // namespace

namespace {

TEST(RecordSession, AWriteThatFailsLaterIsSaidOnceOnTheTerminal) {
  if (dialogue::launched()) {
    GTEST_SKIP() << "a page removed while written, and the terminal told: POSIX systems only";
  }
  ScratchFolder folder;
  const std::string inner = folder.path + "/inner";
  ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
  const std::string page = inner + "/names.html";
  dialogue::Run run = namebookRun(page, "1\nAl 1\n");
  run.closeInput = false;
  dialogue::Session session(run);
  const std::string menu = kNamebookMenu;
  ASSERT_TRUE(session.waitForOutput("Enter in id -- " + menu));
  EXPECT_EQ(readRecordedPage(page).steps, 1U);
  // The page and its folder go away: nothing more can be added to it.
  ASSERT_EQ(unlink(page.c_str()), 0);
  ASSERT_EQ(rmdir(inner.c_str()), 0);
  session.send("1\nBo 2\n1\nCy 3\n3\n0\n");
  session.closeInput();
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.status, console::failureStatus) << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out,
            menu + "Enter in name -- Enter in id -- " + menu + "Enter in name -- Enter in id -- " +
                menu + "Enter in name -- Enter in id -- " + menu +
                "Name ->Al\nID   ->1\nName ->Bo\nID   ->2\nName ->Cy\nID   ->3\n" + menu);
  const std::string said = "namebook: cannot write " + page +
                           " (No such file or directory); it keeps the steps written before.";
  const std::size_t first = outcome.tty.find(said);
  EXPECT_NE(first, std::string::npos) << dialogue::escape(outcome.tty);
  EXPECT_EQ(outcome.tty.find(said, first + 1), std::string::npos) << "said more than once";
  EXPECT_NE(outcome.tty.find("namebook: " + page +
                             " holds 1 step; writing it stopped there: No such file or directory"),
            std::string::npos)
      << dialogue::escape(outcome.tty);
}

}  // namespace

namespace {

// Standard output that cannot be written (> /dev/full) is reported at the
// end as without --record, reason included; the page is whole, and the
// program's own terminal is told where it is.
TEST(RecordSession, AStandardOutputThatFailsIsReportedAsWithout) {
  ScratchFolder folder;
  const std::string page = folder.path + "/names.html";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--record", page}}) {
    SCOPED_TRACE(args.empty() ? "without --record" : "with --record");
    const dialogue::Run run{.program = "namebook",
                            .args = args,
                            .input = "1\nann 7\n3\n0\n",
                            .outputFile = "/dev/full"};
    const dialogue::Outcome outcome = dialogue::run(run);
    EXPECT_EQ(outcome.status, console::failureStatus) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.err, "Output error: No space left on device\n");
    if (!dialogue::launched()) {  // through a launcher the program has no console to tell
      EXPECT_EQ(outcome.tty, args.empty() ? "" : "namebook: 3 steps recorded in " + page + "\r\n");
    }
  }
  EXPECT_TRUE(readRecordedPage(page).complete);
}

}  // namespace

// What --record writes over, and a page that never gets worse. These runs
// are started by hand, for what the dialogue runner does not set up: standard
// input from a file, a umask, a limit on the size of the files written.
namespace {

using support::readRecordedPage;
using support::RecordedPage;
using support::ScratchFolder;

struct ByHand {
  std::vector<std::string> args;  // after the program's name
  std::string input;              // the file standard input reads
  mode_t mask = 022;              // the umask
  long fileLimit = -1;            // the most bytes a file may hold (SIGXFSZ as it is)
  // Files standard output and standard error are added to; empty: a file of
  // their own, made empty.
  std::string outTo;
  std::string errTo;
  // Runs as an unprivileged user: the test's own, or nobody where the
  // superuser runs the tests (see kNobody).
  bool unprivileged = false;
  // When set, removed as soon as it exists: standard output is then a pipe
  // read only after the removal, so a program that writes more than the
  // pipe and its own buffer hold cannot end before it.
  std::string removeOnceMade;
};

struct Ended {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  return all.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Why a page could not be written, as the program says it: through a
// launcher the programs are Windows programs, whose runtime words it its own
// way, so only what comes before the reason is compared.
std::string withReason(const std::string& said, const std::string& reason) {
  return dialogue::launched() ? said.substr(0, said.rfind(": ") + 2) + reason + "\n" : said;
}

// The user the superuser's tests run a program as, to see what a user who
// may not write everything meets: nobody, on Debian and most systems.
constexpr uid_t kNobody = 65534;

// In a child that is to run the program as an unprivileged user: becomes
// nobody when it is the superuser. False when that cannot be done.
bool becomeUnprivileged() {
  if (geteuid() != 0) {
    return true;
  }
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Why namebook cannot be run as an unprivileged user here, or "".
std::string whyNoUnprivilegedRun() {
  const std::string program = dialogue::commandFor("namebook").back();
  const pid_t child = fork();
  if (child == 0) {
    _exit(!becomeUnprivileged() ? 1 : access(program.c_str(), X_OK) != 0 ? 2 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0:
      return "";
    case 1:
      return "the superuser cannot become nobody here";
    case 2:
      return program + " cannot be run by nobody from where it is built";
    default:
      return "the test of an unprivileged run could not start";
  }
}

// Starts namebook without a controlling terminal, its output and errors in
// files of their own folder unless the run names others; `signal`, when not
// 0, is sent after `delay`.
Ended runByHand(const ByHand& run, int signal = 0,
                std::chrono::microseconds delay = std::chrono::microseconds{0}) {
  const ScratchFolder streams;
  const std::string out = run.outTo.empty() ? streams.path + "/out" : run.outTo;
  const std::string err = run.errTo.empty() ? streams.path + "/err" : run.errTo;
  std::vector<std::string> words = dialogue::commandFor("namebook");
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  if (!run.removeOnceMade.empty() && pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int in = open(run.input.c_str(), O_RDONLY);
    const int outMode = run.outTo.empty() ? O_TRUNC : O_APPEND;
    const int errMode = run.errTo.empty() ? O_TRUNC : O_APPEND;
    const int o =
        pipeEnds[1] >= 0 ? pipeEnds[1] : open(out.c_str(), O_WRONLY | O_CREAT | outMode, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | errMode, 0600);
    if (in < 0 || o < 0 || e < 0) {
      _exit(126);
    }
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    umask(run.mask);
    if (run.fileLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(run.fileLimit), static_cast<rlim_t>(run.fileLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      // The programs ignore SIGXFSZ themselves; Wine, which runs the
      // Windows programs, does not, and Windows knows no such limit.
      if (dialogue::launched()) {
        std::signal(SIGXFSZ, SIG_IGN);
      }
    }
    if (run.unprivileged && !becomeUnprivileged()) {
      _exit(125);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (signal != 0) {
    std::this_thread::sleep_for(delay);
    kill(child, signal);
  }
  std::string piped;
  if (pipeEnds[0] >= 0) {
    close(pipeEnds[1]);
    const auto guard =
        std::chrono::steady_clock::now() + dialogue::kHangGuard * dialogue::hangGuardScale();
    while (access(run.removeOnceMade.c_str(), F_OK) != 0 &&
           std::chrono::steady_clock::now() < guard) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    EXPECT_EQ(unlink(run.removeOnceMade.c_str()), 0) << std::strerror(errno);
    char block[4096];
    for (ssize_t got; (got = read(pipeEnds[0], block, sizeof block)) != 0;) {
      if (got > 0) {
        piped.append(block, static_cast<std::size_t>(got));
      } else if (errno != EINTR) {
        break;
      }
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Ended ended;
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  ended.out = pipeEnds[0] >= 0 ? piped : contents(out);
  ended.err = contents(err);
  return ended;
}

#define SKIP_WHEN_LAUNCHED()                                                      \
  if (dialogue::launched()) {                                                     \
    GTEST_SKIP() << "files, links, modes and signals as POSIX systems have them"; \
  }

// A FIFO, a socket, a device, a folder or the file standard input reads is
// refused, and nothing is made or changed.
TEST(RecordTarget, WhatIsNotARegularFileIsRefusedAndNothingIsMade) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  const std::string session = "1\nAl 1\n0\n";
  writeFile(input, session);
  ASSERT_EQ(mkfifo((folder.path + "/fifo").c_str(), 0644), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.path + "/socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(mkdir((folder.path + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/null", (folder.path + "/null").c_str()), 0);
  ASSERT_EQ(symlink("folder", (folder.path + "/to-folder").c_str()), 0);
  ASSERT_EQ(symlink("in.txt", (folder.path + "/to-input").c_str()), 0);
  const std::vector<std::string> before = folder.files();
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {
      {"fifo", "Is a FIFO, not a regular file"},
      {"socket", "Is a socket, not a regular file"},
      {"null", "Is a device, not a regular file"},
      {"folder", "Is a directory"},
      {"to-folder", "Is a directory"},
      {"in.txt", "Is the file standard input reads"},
      {"to-input", "Is the file standard input reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path + "/" + c.name;
    const Ended ended = runByHand({.args = {"--record", path}, .input = input});
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "namebook: cannot write " + path + ": " + c.reason + "\n");
  }
  close(listener);
  EXPECT_EQ(folder.files(), before);
  struct stat status {};
  ASSERT_EQ(lstat((folder.path + "/fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  for (const char* link : {"null", "to-folder", "to-input"}) {
    ASSERT_EQ(lstat((folder.path + "/" + link).c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << link;
  }
  EXPECT_EQ(contents(input), session);
}

// The file standard output or standard error writes is refused as the one
// standard input reads is: the page would take the dialogue's place, or
// the messages', and what the file held before is kept. A name that leads
// there through the system's own links (/dev/stdout) is refused the same.
TEST(RecordTarget, TheFileStandardOutputOrErrorWritesIsRefused) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n3\n0\n");
  const std::string log = folder.path + "/log.txt";
  const std::string output = "what an earlier run wrote\n";
  const std::string said = "namebook: cannot write ";
  const struct {
    std::string page;
    bool errors;  // standard error writes the file, else standard output
    std::string reason;
  } cases[] = {
      {log, false, "Is the file standard output writes"},
      {"/dev/stdout", false, "Is the file standard output writes"},
      {"/dev/fd/1", false, "Is the file standard output writes"},
      {log, true, "Is the file standard error writes"},
      {"/dev/stderr", true, "Is the file standard error writes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page + (c.errors ? " 2>> " : " >> ") + log);
    writeFile(log, output);
    ByHand run{.args = {"--record", c.page}, .input = input};
    (c.errors ? run.errTo : run.outTo) = log;
    const Ended ended = runByHand(run);
    EXPECT_EQ(ended.status, 2);
    const std::string refusal = said + c.page + ": " + c.reason + "\n";
    EXPECT_EQ(contents(log), c.errors ? output + refusal : output);
    EXPECT_EQ(c.errors ? ended.out : ended.err, c.errors ? "" : refusal);
  }
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.txt", "log.txt"}));
}

// A file the user may not write is not replaced, though its folder would
// let the page take its place: the user's own file made read-only, and
// (where the superuser runs the tests and can make one) another user's file
// in the user's folder. A file the user may write, in a folder where no new
// file can be made, is refused too, saying why: the page is made beside it
// first. Each stays as it was, and nothing is left beside it.
TEST(RecordTarget, AFileTheUserMayNotWriteIsRefusedAndStaysAsItWas) {
  SKIP_WHEN_LAUNCHED();
  if (const std::string why = whyNoUnprivilegedRun(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const bool superuser = geteuid() == 0;
  const uid_t user = superuser ? kNobody : geteuid();
  ScratchFolder folder;
  ASSERT_EQ(chown(folder.path.c_str(), user, static_cast<gid_t>(-1)), 0);
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n0\n");
  ASSERT_EQ(mkdir((folder.path + "/locked").c_str(), 0755), 0);
  ASSERT_EQ(chown((folder.path + "/locked").c_str(), user, static_cast<gid_t>(-1)), 0);
  const struct {
    std::string name;
    mode_t mode;
    bool others;  // owned by the superuser, not by the user
    std::string reason;
  } cases[] = {
      {"read-only.html", 0444, false, "Permission denied"},
      {"others.html", 0644, true, "Permission denied"},
      {"locked/page.html", 0644, false,
       "Is in a folder that cannot be written, where the page is made first"},
  };
  for (const auto& c : cases) {
    if (c.others && !superuser) {
      continue;  // only the superuser makes a file someone else's
    }
    SCOPED_TRACE(c.name);
    const std::string page = folder.path + "/" + c.name;
    writeFile(page, "precious");
    ASSERT_EQ(chmod(page.c_str(), c.mode), 0);
    ASSERT_EQ(chown(page.c_str(), c.others ? 0 : user, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod((folder.path + "/locked").c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(stat(page.c_str(), &before), 0);
    const Ended ended =
        runByHand({.args = {"--record", page}, .input = input, .unprivileged = true});
    ASSERT_EQ(chmod((folder.path + "/locked").c_str(), 0755), 0);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "namebook: cannot write " + page + ": " + c.reason + "\n");
    EXPECT_EQ(contents(page), "precious");
    struct stat after {};
    ASSERT_EQ(stat(page.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
  }
  const std::vector<std::string> expected =
      superuser ? std::vector<std::string>{"in.txt", "locked", "others.html", "read-only.html"}
                : std::vector<std::string>{"in.txt", "locked", "read-only.html"};
  EXPECT_EQ(folder.files(), expected);
  std::vector<std::string> locked;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path + "/locked")) {
    locked.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(locked, std::vector<std::string>{"page.html"});
}

// A symbolic link is followed: the page replaces the file it names, which
// keeps its mode and its owner; a link to nothing yet makes the page there.
TEST(RecordTarget, ALinkIsFollowedAndAReplacedPageKeepsItsModeAndOwner) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n0\n");
  ASSERT_EQ(mkdir((folder.path + "/pages").c_str(), 0755), 0);
  const std::string real = folder.path + "/pages/real.html";
  writeFile(real, "an older page");
  ASSERT_EQ(chmod(real.c_str(), 0604), 0);
  // The superuser may give the page to someone else, and it stays theirs.
  const bool superuser = geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(chown(real.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(real.c_str(), &before), 0);
  ASSERT_EQ(symlink("pages/real.html", (folder.path + "/link.html").c_str()), 0);
  ASSERT_EQ(symlink("link.html", (folder.path + "/link-to-link.html").c_str()), 0);
  ASSERT_EQ(symlink("pages/new.html", (folder.path + "/to-nothing.html").c_str()), 0);

  for (const char* link : {"link.html", "link-to-link.html"}) {
    SCOPED_TRACE(link);
    const Ended ended = runByHand({.args = {"--record", folder.path + "/" + link}, .input = input});
    EXPECT_EQ(ended.status, 0) << ended.err;
    const RecordedPage page = readRecordedPage(real);
    EXPECT_TRUE(page.complete && page.finished);
    EXPECT_EQ(page.steps, 2U);
    struct stat after {};
    ASSERT_EQ(stat(real.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0604U);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  }
  const Ended ended =
      runByHand({.args = {"--record", folder.path + "/to-nothing.html"}, .input = input});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_TRUE(readRecordedPage(folder.path + "/pages/new.html").finished);
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.txt", "link-to-link.html", "link.html",
                                                      "pages", "to-nothing.html"}));
  struct stat link {};
  ASSERT_EQ(lstat((folder.path + "/link.html").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
}

// The page is a new file put in the place of the one it replaces: that
// file's other names (hard links) keep what it held, and the page has its
// name alone.
TEST(RecordTarget, AHardLinkedFilesOtherNamesKeepWhatItHeld) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n0\n");
  const std::string page = folder.path + "/page.html";
  const std::string other = folder.path + "/other-name.html";
  writeFile(page, "the old file");
  ASSERT_EQ(link(page.c_str(), other.c_str()), 0);
  const Ended ended = runByHand({.args = {"--record", page}, .input = input});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_TRUE(readRecordedPage(page).finished);
  EXPECT_EQ(contents(other), "the old file");
  struct stat status {};
  ASSERT_EQ(stat(page.c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 1U);
  ASSERT_EQ(stat(other.c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 1U);
}

// A new page gets the permissions a new file gets under the umask.
TEST(RecordTarget, ANewPageIsCreatedAsTheUmaskAllows) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "0\n");
  for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
    SCOPED_TRACE(mask);
    const std::string page = folder.path + "/page" + std::to_string(mask) + ".html";
    const Ended ended = runByHand({.args = {"--record", page}, .input = input, .mask = mask});
    EXPECT_EQ(ended.status, 0) << ended.err;
    struct stat status {};
    ASSERT_EQ(stat(page.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
  }
}

// Any name the system takes will do, the longest included.
TEST(RecordTarget, AnyFileNameTheSystemTakesWorks) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n0\n");
  for (const std::size_t length : {std::size_t{250}, std::size_t{NAME_MAX}}) {
    const std::string name = std::string(length - 5, 'n') + ".html";
    SCOPED_TRACE(length);
    const Ended ended = runByHand({.args = {"--record", folder.path + "/" + name}, .input = input});
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(readRecordedPage(folder.path + "/" + name).finished);
    std::remove((folder.path + "/" + name).c_str());
  }
  EXPECT_EQ(folder.files(), std::vector<std::string>{"in.txt"});
}

// While a session goes on, the page written so far and what appendPageSoFar
// gives make the whole page of the session up to now. The recording runs
// in a child process, whose standard output it takes over.
TEST(RecordPage, WhatThePageLacksNowMakesItWhole) {
  ScratchFolder folder;
  const std::string page = folder.path + "/page.html";
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (listview::startRecording("prog", page.c_str(), Detail::fields) !=
        listview::RecordStart::on) {
      _exit(1);
    }
    std::printf("Enter in name -- ");
    listview::recordingConsumer().step(threeNodes());
    std::printf("Enter in id -- ");
    Buffer rest;
    listview::appendPageSoFar(rest);
    std::ofstream(page + ".rest", std::ios::binary).write(rest.data, static_cast<long>(rest.size));
    _exit(rest.failed ? 1 : 0);  // no exit handlers: the session is left going on
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string written = contents(page);
  EXPECT_EQ(readRecordedPage(page).steps, 1U);
  writeFile(page, written + contents(page + ".rest"));
  const RecordedPage whole = readRecordedPage(page);
  EXPECT_TRUE(whole.complete) << whole.html;
  EXPECT_FALSE(whole.finished);
  EXPECT_EQ(whole.steps, 1U);
  EXPECT_EQ(whole.dialogue, "Enter in name -- Enter in id -- ");
  EXPECT_NE(whole.html.find("<p>The record stops here: the session goes on after this.</p>"),
            std::string::npos);
}

// A character of the dialogue that reaches the record in two parts, as when
// standard output is taken between two writes, shows whole, wherever it
// was cut. The recording runs in a child process, as above.
TEST(RecordPage, ACharacterWrittenInTwoPartsShowsWhole) {
  ScratchFolder folder;
  const std::string page = folder.path + "/page.html";
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (listview::startRecording("prog", page.c_str(), Detail::fields) !=
        listview::RecordStart::on) {
      _exit(1);
    }
    const std::string grin = "\xF0\x9F\x98\x80";  // four bytes
    Buffer rest;
    for (std::size_t cut = 1; cut < grin.size(); ++cut) {
      std::printf("%zu:%s", cut, grin.substr(0, cut).c_str());
      listview::appendPageSoFar(rest);  // takes what was written so far
      std::printf("%s ", grin.substr(cut).c_str());
    }
    clear(rest);
    listview::appendPageSoFar(rest);
    std::ofstream(page + ".rest", std::ios::binary).write(rest.data, static_cast<long>(rest.size));
    _exit(rest.failed ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  writeFile(page, contents(page) + contents(page + ".rest"));
  const RecordedPage whole = readRecordedPage(page);
  EXPECT_TRUE(whole.complete) << whole.html;
  EXPECT_EQ(whole.dialogue, "1:\xF0\x9F\x98\x80 2:\xF0\x9F\x98\x80 3:\xF0\x9F\x98\x80 ");
}

// A page whose first write fails leaves the page it was to replace as it
// was, and nothing beside it.
TEST(RecordNeverWorse, AFailedFirstWriteLeavesTheOldPageAsItWas) {
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n0\n");
  const std::string page = folder.path + "/page.html";
  writeFile(page, "the last good page");
  const Ended ended = runByHand({.args = {"--record", page}, .input = input, .fileLimit = 1000});
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.out, "");
  EXPECT_EQ(withReason(ended.err, "File too large"),
            "namebook: cannot write " + page + ": File too large\n");
  EXPECT_EQ(contents(page), "the last good page");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.txt", "page.html"}));
}

// A write that fails in the middle of the session (here: the file would
// grow past the limit) leaves the page as it was before that step, whole,
// and without a terminal the end says so on standard error, with status 74.
TEST(RecordNeverWorse, AWriteThatFailsLaterKeepsTheStepsBeforeAndIsSaidAtTheEnd) {
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  writeFile(input, "1\nAl 1\n1\nBo 2\n1\nCy 3\n1\nDi 4\n3\n0\n");
  const std::string page = folder.path + "/page.html";
  const Ended whole = runByHand({.args = {"--record", page}, .input = input});
  ASSERT_EQ(whole.status, 0);
  const std::string full = contents(page);
  const std::size_t third = full.find("<section class=\"step\" id=\"step-3\"");
  ASSERT_NE(third, std::string::npos);

  const Ended cut = runByHand(
      {.args = {"--record", page}, .input = input, .fileLimit = static_cast<long>(third) + 100});
  EXPECT_EQ(cut.status, console::failureStatus);
  EXPECT_EQ(cut.out, whole.out);
  EXPECT_EQ(withReason(cut.err, "File too large"),
            "namebook: " + page + " holds 2 steps; writing it stopped there: File too large\n");
  const RecordedPage recorded = readRecordedPage(page);
  EXPECT_TRUE(recorded.complete);
  EXPECT_FALSE(recorded.finished);
  EXPECT_EQ(recorded.steps, 2U);
  EXPECT_EQ(contents(page), full.substr(0, third));
}

// A limit on the size of the files written (ulimit -f) makes the writes
// past it fail, of the page and of standard output alike, and ends nothing:
// the page keeps its steps up to the last whole one, standard output all
// that fitted, and the end says both, with status 74.
TEST(RecordNeverWorse, AFileSizeLimitFailsTheWritesAndEndsNothing) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  std::string session;
  std::string output;
  std::string listing;
  for (int i = 0; i < 3000; ++i) {  // some 370 KB of output
    const std::string name = "name" + std::to_string(i);
    session += "1\n" + name + "\n" + std::to_string(i) + "\n";
    output += texts::namebook::menu + texts::namebook::entry;
    listing += texts::namebook::shown(name, i);
  }
  writeFile(input, session + "3\n0");
  output += texts::namebook::menu + listing + texts::namebook::menu;
  const std::string page = folder.path + "/page.html";
  constexpr long kLimit = 64L * 1024;
  const Ended ended = runByHand({.args = {"--record", page}, .input = input, .fileLimit = kLimit});
  EXPECT_EQ(ended.signal, 0) << strsignal(ended.signal);
  EXPECT_EQ(ended.status, console::failureStatus);
  EXPECT_EQ(ended.out, output.substr(0, kLimit));
  const RecordedPage recorded = readRecordedPage(page);
  EXPECT_TRUE(recorded.complete);
  EXPECT_FALSE(recorded.cut);
  EXPECT_FALSE(recorded.finished);
  EXPECT_GT(recorded.steps, 0U);
  EXPECT_EQ(recorded.svgs, recorded.steps);
  EXPECT_EQ(ended.err, "namebook: " + page + " holds " + std::to_string(recorded.steps) +
                           " steps; writing it stopped there: File too large\n"
                           "Output error: File too large\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.txt", "page.html"}));
}

// A scripted run never waits for the person, so the page is not looked at
// at each step; one removed in the middle of the run is found at its end,
// and the run says so and fails as any write that fails does.
TEST(RecordNeverWorse, APageRemovedDuringAScriptedRunIsSaidAtItsEnd) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  std::string session;
  for (int i = 0; i < 3000; ++i) {  // some 300 KB of output
    session += "1\nname" + std::to_string(i) + " " + std::to_string(i) + "\n";
  }
  writeFile(input, session + "0\n");
  const std::string page = folder.path + "/page.html";
  const Ended ended =
      runByHand({.args = {"--record", page}, .input = input, .removeOnceMade = page});
  EXPECT_EQ(ended.status, console::failureStatus) << ended.err;
  EXPECT_TRUE(std::regex_match(ended.err, std::regex("namebook: " + page +
                                                     " holds [0-9]+ steps?; writing it stopped "
                                                     "there: No such file or directory\n")))
      << ended.err;
  // The dialogue goes on whole: every name was added.
  EXPECT_EQ(dialogue::occurrences(ended.out, "Enter in id -- "), 3000U);
  EXPECT_FALSE(std::ifstream(page).good()) << "nothing made again";
}

// A page whose name comes to lead to another file (the page moved away and
// a file or a link put in its place) is no longer added to, and the end
// does not say that the name holds the steps: it says it was replaced, on
// the terminal or, without one, on standard error; a page moved away with
// nothing put in its place is said as a page removed is. Either way the run
// fails as a write that fails does; the other file stays as it is, and the
// page, where it went, keeps the steps written before.
TEST(RecordNeverWorse, APageReplacedOrMovedAwayIsSaidSo) {
  SKIP_WHEN_LAUNCHED();
  const std::string menu = texts::namebook::menu;
  enum class Put { nothing, file, link };
  const struct {
    const char* name;
    Put put;
    bool terminal;
  } cases[] = {
      {"another file in its place", Put::file, true},
      {"a link to another file in its place, no terminal", Put::link, false},
      {"nothing in its place", Put::nothing, true},
  };
  const std::string output = menu + texts::namebook::entry + menu + texts::namebook::entry + menu +
                             texts::namebook::shown("Al", 1) + texts::namebook::shown("Bo", 2) +
                             menu;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string page = folder.path + "/names.html";
    const std::string moved = folder.path + "/moved.html";
    dialogue::Run run = namebookRun(page, "1\nAl 1\n");
    run.closeInput = false;
    run.terminal = c.terminal;
    dialogue::Session session(run);
    ASSERT_TRUE(session.waitForOutput(texts::namebook::entry + menu));
    ASSERT_EQ(rename(page.c_str(), moved.c_str()), 0);
    if (c.put == Put::link) {
      writeFile(folder.path + "/other.html", "another file");
      ASSERT_EQ(symlink("other.html", page.c_str()), 0);
    } else if (c.put == Put::file) {
      writeFile(page, "another file");
    }
    session.send("1\nBo 2\n3\n0\n");
    session.closeInput();
    const dialogue::Outcome outcome = session.finish();
    EXPECT_EQ(outcome.status, console::failureStatus) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.out, output);
    const bool replaced = c.put != Put::nothing;
    const std::string said =
        replaced ? "namebook: " + page + " was replaced by another file; nothing more is recorded."
                 : "namebook: cannot write " + page +
                       " (No such file or directory); it keeps the steps written before.";
    const std::string atTheEnd =
        replaced ? "namebook: " + page + " was replaced by another file after 1 step was recorded"
                 : "namebook: " + page +
                       " holds 1 step; writing it stopped there: No such file or directory";
    if (c.terminal) {
      EXPECT_EQ(outcome.err, "");
      const std::size_t first = outcome.tty.find(said);
      EXPECT_NE(first, std::string::npos) << dialogue::escape(outcome.tty);
      EXPECT_EQ(outcome.tty.find(said, first + 1), std::string::npos) << "said more than once";
      EXPECT_NE(outcome.tty.find(atTheEnd + "\r\n"), std::string::npos)
          << dialogue::escape(outcome.tty);
    } else {
      EXPECT_EQ(outcome.err, atTheEnd + "\n");
    }
    if (replaced) {
      EXPECT_EQ(contents(page), "another file");
    }
    const RecordedPage recorded = readRecordedPage(moved);
    EXPECT_TRUE(recorded.complete);
    EXPECT_FALSE(recorded.finished);
    EXPECT_EQ(recorded.steps, 1U);
  }
}

// Ctrl-C or SIGTERM at any moment of a session leaves no temporary file and
// no step cut short; a kill leaves every step written before it whole.
TEST(RecordNeverWorse, SignalsAtAnyMomentLeaveNothingBehind) {
  SKIP_WHEN_LAUNCHED();
  ScratchFolder folder;
  const std::string input = folder.path + "/in.txt";
  std::string session;
  for (int i = 0; i < 3000; ++i) {
    session += "1\nname" + std::to_string(i) + " " + std::to_string(i) + "\n2\nname" +
               std::to_string(i) + "\n";
  }
  writeFile(input, session + "0\n");
  ScratchFolder pages;
  const std::string page = pages.path + "/page.html";
  for (int trial = 0; trial < 16; ++trial) {
    const int signal = trial % 4 == 3 ? SIGKILL : (trial % 2 == 0 ? SIGINT : SIGTERM);
    const auto delay = std::chrono::microseconds{trial * 2500};
    SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(delay.count()) +
                 " us");
    std::remove(page.c_str());
    const Ended ended = runByHand({.args = {"--record", page}, .input = input}, signal, delay);
    const std::vector<std::string> left = pages.files();
    if (signal != SIGKILL) {
      EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"page.html"})
          << testing::PrintToString(left);
    }
    if (!left.empty() && std::find(left.begin(), left.end(), "page.html") != left.end()) {
      const RecordedPage recorded = readRecordedPage(page);
      EXPECT_TRUE(recorded.complete || (signal == SIGKILL && recorded.cut)) << ended.signal;
      EXPECT_EQ(recorded.svgs, recorded.steps);
    }
    for (const std::string& name : left) {
      std::remove((pages.path + "/" + name).c_str());
    }
  }
}

}  // namespace
