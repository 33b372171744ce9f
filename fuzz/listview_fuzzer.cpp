// The list view on fuzz data: a list of any shape and length, with any bytes
// in its fields and its named links, changed step after step, each step
// taken as the view takes it and drawn on a terminal of any size (colour on
// or off, UTF-8 or ASCII) and as the page's SVG. The data is laid out as
//   byte 0       the first step's drawing: bit 0 UTF-8, bit 1 colour,
//                bit 2 addresses, bit 3 texts copied into the snapshot
//                (else read from the list as they are drawn)
//   bytes 1, 2   its width (1 to 256 columns) and height (1 to 64 lines)
//   the rest     operations, each a byte and what it reads (see run below)
// After each step, what must always hold:
// - every line of the terminal drawing fits the width, in columns;
// - no control character (but the drawing's own newlines and colour codes),
//   no C1 control, no bidirectional or other formatting character, no
//   noncharacter and no byte that is not UTF-8 reaches the terminal (nor,
//   without UTF-8, any byte past ASCII);
// - the SVG is well-formed XML whose characters are all allowed in XML
//   and none of those above; so is a field's text escaped for the page's
//   dialogue;
// - nothing outside the list and the snapshot is read: a released node is
//   freed before the next step, so AddressSanitizer sees any read of it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "buffer.h"
#include "draw.h"
#include "history.h"
#include "svg.h"
#include "text.h"
#include "utf8.h"
#include "view.h"

namespace {

void check(bool holds, const char* what, std::string_view text) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s in:\n%.*s\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
  }
}

// Reads the fuzz data a piece at a time; past its end, zeros.
struct Data {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;

  bool done() const { return at >= size; }
  std::uint8_t byte() { return at < size ? bytes[at++] : 0; }
  std::string text(std::size_t most) {
    const std::size_t length = byte() % (most + 1);
    std::string out;
    for (std::size_t i = 0; i < length && at < size; ++i) {
      out += static_cast<char>(bytes[at++]);
    }
    return out;
  }
};

constexpr std::size_t kMostNodes = 1000;

struct Node {
  std::vector<listview::Field> fields;
  Node* next = nullptr;
};

void describe(const Node& node, std::size_t, std::vector<listview::Field>& fields) {
  fields = node.fields;
}

const listview::Describe<Node> describer = describe;

// A character as the checks see it: read by the one decoder, and judged
// here, apart from the code under test: no control character (C0, DEL,
// C1), no bidirectional control, no noncharacter, and, without UTF-8,
// nothing past ASCII. Its columns are the view's own measure.
bool shownCharacter(std::string_view bytes, bool utf8, std::size_t& length, std::size_t& columns) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  columns = listview::readCharacter(bytes, utf8).columns;
  length = 1;
  if (lead < 0x80) {
    return lead >= 0x20 && lead != 0x7F;
  }
  const console::utf8::Character character = console::utf8::decode(bytes);
  if (!utf8 || character.length == 0) {
    return false;
  }
  length = character.length;
  const char32_t c = character.codePoint;
  const bool control = c <= 0x9F;
  const bool bidi = c == 0x061C || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                    (c >= 0x2066 && c <= 0x2069);
  const bool noncharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFEU) == 0xFFFEU;
  return !control && !bidi && !noncharacter;
}

// Every line of the drawing: only its newlines, colour codes of the form
// ESC [ digits and semicolons m, and characters shown as themselves; and no
// wider than `width`.
void checkTerminal(const std::string& drawing, const listview::Style& style) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < drawing.size();) {
    const char c = drawing[i];
    if (c == '\n') {
      column = 0;
      ++i;
      continue;
    }
    if (c == '\x1b') {
      std::size_t end = i + 1;
      check(end < drawing.size() && drawing[end] == '[', "an escape that is not a colour", drawing);
      ++end;
      while (end < drawing.size() &&
             ((drawing[end] >= '0' && drawing[end] <= '9') || drawing[end] == ';')) {
        ++end;
      }
      check(end < drawing.size() && drawing[end] == 'm', "an escape that is not a colour", drawing);
      check(style.colour, "a colour without colour", drawing);
      i = end + 1;
      continue;
    }
    std::size_t length = 0;
    std::size_t columns = 0;
    check(shownCharacter(std::string_view(drawing).substr(i), style.utf8, length, columns),
          "a character written raw that must be escaped", drawing);
    column += columns;
    check(column <= style.width, "a line wider than the terminal", drawing);
    i += length;
  }
}

// The characters of XML text: allowed in XML 1.0, and shown as themselves
// (tab and newline aside).
void checkXmlCharacters(std::string_view xml) {
  for (std::size_t i = 0; i < xml.size();) {
    if (xml[i] == '\n' || xml[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::size_t columns = 0;
    check(shownCharacter(xml.substr(i), true, length, columns), "a character XML must not hold",
          xml);
    i += length;
  }
}

// A reference: one of the five the page writes.
std::size_t checkReference(std::string_view xml, std::size_t at) {
  for (const std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
    if (xml.substr(at, name.size()) == name) {
      return at + name.size();
    }
  }
  check(false, "a bare or unknown reference", xml);
  return at;
}

bool nameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':';
}

// Well-formed XML: elements that nest and close, attributes quoted and
// free of '<', references known, text free of '<' and '>' but in tags.
void checkXml(std::string_view xml) {
  checkXmlCharacters(xml);
  std::vector<std::string_view> open;
  std::size_t i = 0;
  while (i < xml.size()) {
    if (xml[i] == '&') {
      i = checkReference(xml, i);
      continue;
    }
    check(xml[i] != '>', "a raw > in text", xml);
    if (xml[i] != '<') {
      ++i;
      continue;
    }
    const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
    std::size_t at = i + (closing ? 2 : 1);
    const std::size_t nameStart = at;
    while (at < xml.size() && nameCharacter(xml[at])) {
      ++at;
    }
    const std::string_view name = xml.substr(nameStart, at - nameStart);
    check(!name.empty(), "a tag without a name", xml);
    if (closing) {
      check(at < xml.size() && xml[at] == '>', "a closing tag not closed", xml);
      check(!open.empty() && open.back() == name, "a closing tag that closes nothing open", xml);
      open.pop_back();
      i = at + 1;
      continue;
    }
    for (;;) {
      while (at < xml.size() && xml[at] == ' ') {
        ++at;
      }
      check(at < xml.size(), "a tag not closed", xml);
      if (xml.substr(at, 2) == "/>") {
        i = at + 2;
        break;
      }
      if (xml[at] == '>') {
        open.push_back(name);
        i = at + 1;
        break;
      }
      const std::size_t attribute = at;
      while (at < xml.size() && nameCharacter(xml[at])) {
        ++at;
      }
      check(at > attribute && xml.substr(at, 2) == "=\"", "an attribute not quoted", xml);
      at += 2;
      while (at < xml.size() && xml[at] != '"') {
        check(xml[at] != '<', "a raw < in an attribute", xml);
        at = xml[at] == '&' ? checkReference(xml, at) : at + 1;
      }
      check(at < xml.size(), "an attribute not closed", xml);
      ++at;
    }
  }
  check(open.empty(), "an element never closed", xml);
}

std::vector<listview::Field> fieldsFrom(Data& data) {
  std::vector<listview::Field> fields(data.byte() % 4);
  for (listview::Field& field : fields) {
    const std::uint8_t kind = data.byte();
    field.set = kind % 8 != 0;
    field.text = data.text(kind % 2 == 0 ? 24 : 255);
  }
  return fields;
}

// The list, as the harness keeps it: its nodes in order, and the links
// between them set from that order before each step.
struct List {
  std::vector<Node*> nodes;
  Node outside;             // a node that is never in the list, for a link to point at
  std::size_t cycleTo = 0;  // 0: none; else the last node links back to nodes[cycleTo - 1]

  ~List() {
    for (Node* node : nodes) {
      delete node;
    }
  }
  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  std::size_t at(std::uint8_t byte, std::size_t extra = 0) const {
    return byte % (nodes.size() + extra);
  }

  void link() {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    }
    if (cycleTo > 0 && cycleTo <= nodes.size()) {
      nodes.back()->next = nodes[cycleTo - 1];
    }
  }

  void release(std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      delete nodes[i];
    }
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(from),
                nodes.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
};

struct NamedLinks {
  std::vector<std::string> names;
  std::vector<std::uint8_t> targets;  // 0 null, 1 outside, else a node's position + 2
};

// How the step after the style was read takes its texts.
listview::FieldCopies copies = listview::FieldCopies::ends;

void takeStep(List& list, const NamedLinks& named, listview::History& history,
              const listview::Style& style) {
  list.link();
  std::vector<listview::NamedAddress> links;
  for (std::size_t i = 0; i < named.names.size(); ++i) {
    const std::uint8_t target = named.targets[i];
    const Node* node = nullptr;
    if (target == 1) {
      node = &list.outside;
    } else if (target > 1 && !list.nodes.empty()) {
      node = list.nodes[(target - 2U) % list.nodes.size()];
    }
    links.push_back({named.names[i].c_str(), listview::addressOf(node)});
  }
  const Node* first = list.nodes.empty() ? nullptr : list.nodes.front();
  listview::Snapshot snapshot =
      listview::capture(listview::walkOf(first, describer), links, history, copies);
  snapshot.caption = named.names.empty() ? "" : named.names.front();
  list.cycleTo = 0;

  checkTerminal(listview::draw(snapshot, style), style);

  listview::Buffer svg;
  listview::drawSvg(svg, snapshot, style.detail);
  check(!svg.failed, "no memory for the SVG", "");
  checkXml(std::string_view(svg.data, svg.size));
  listview::release(svg);

  for (const listview::Node& node : snapshot.nodes) {
    for (const listview::Field& field : listview::fieldsOf(snapshot, node).fields) {
      listview::Buffer text;
      listview::appendEscaped(text, field.text.data(), field.text.size());
      checkXml(std::string_view(text.data, text.size));
      listview::release(text);
    }
  }
  listview::endStep(history);
}

void readStyle(Data& data, listview::Style& style) {
  const std::uint8_t flags = data.byte();
  style.utf8 = (flags & 1U) != 0;
  style.colour = (flags & 2U) != 0;
  style.detail = (flags & 4U) != 0 ? listview::Detail::addresses : listview::Detail::fields;
  copies = (flags & 8U) != 0 ? listview::FieldCopies::ends : listview::FieldCopies::whenDrawn;
  style.width = 1U + data.byte();
  style.height = 1U + data.byte() % 64U;
}

}  // namespace

// Operations (the low three bits of their byte):
//   0 insert a node at a position, its fields from the data
//   1 release the nodes from a position, as many as the next byte says
//   2 change a field of a node in place
//   3 move a node to another position
//   4 append up to 4,080 nodes of short fields (a long list), while the
//     list holds fewer than kMostNodes
//   5 link the last node back to an earlier one for the next step (a cycle)
//   6 take a step, drawn in a style read from the data
//   7 name up to four links, any bytes, each pointing at null, at a node
//     outside the list or at a node of it
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Data data{bytes, size};
  listview::Style style;
  readStyle(data, style);
  List list;
  NamedLinks named;
  listview::History history;
  while (!data.done()) {
    const std::uint8_t operation = data.byte();
    switch (operation & 7U) {
      case 0: {
        const std::size_t at = list.at(data.byte(), 1);
        auto* node = new Node{fieldsFrom(data), nullptr};
        list.nodes.insert(list.nodes.begin() + static_cast<std::ptrdiff_t>(at), node);
        break;
      }
      case 1:
        if (!list.nodes.empty()) {
          const std::size_t from = list.at(data.byte());
          const std::size_t count = 1 + data.byte() * (operation >> 3U);
          list.release(from, std::min(count, list.nodes.size() - from));
        }
        break;
      case 2:
        if (!list.nodes.empty()) {
          Node* node = list.nodes[list.at(data.byte())];
          if (!node->fields.empty()) {
            node->fields[data.byte() % node->fields.size()].text = data.text(64);
          }
        }
        break;
      case 3:
        if (!list.nodes.empty()) {
          const std::size_t from = list.at(data.byte());
          Node* node = list.nodes[from];
          list.nodes.erase(list.nodes.begin() + static_cast<std::ptrdiff_t>(from));
          const std::size_t to = list.at(data.byte(), 1);
          list.nodes.insert(list.nodes.begin() + static_cast<std::ptrdiff_t>(to), node);
        }
        break;
      case 4: {
        // Long enough for every part of a long list, short enough to stay
        // quick.
        const std::size_t count = list.nodes.size() < kMostNodes ? 16U * data.byte() : 0;
        for (std::size_t i = 0; i < count; ++i) {
          list.nodes.push_back(new Node{{{std::to_string(i)}, {"x"}}, nullptr});
        }
        break;
      }
      case 5:
        if (!list.nodes.empty()) {
          list.cycleTo = 1 + list.at(data.byte());
        }
        break;
      case 6:
        takeStep(list, named, history, style);
        readStyle(data, style);
        break;
      default:
        named.names.clear();
        named.targets.clear();
        for (std::size_t i = (operation >> 3U) % 5U; i > 0; --i) {
          named.names.push_back(data.text(32));
          named.targets.push_back(data.byte());
        }
        break;
    }
  }
  takeStep(list, named, history, style);
  return 0;
}
