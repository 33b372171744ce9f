// The list view in-process: the snapshot of a list and its change marks
// over steps, its layout and its drawing as text (UTF-8 and ASCII, wrapped,
// elided, cut, coloured), how texts are measured and made safe, and the
// steps handed to the consumers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "draw.h"
#include "heap.h"
#include "held.h"
#include "history.h"
#include "text.h"
#include "view.h"

namespace {

using listview::Detail;
using listview::NamedAddress;
using listview::Snapshot;
using listview::Style;

struct Item {
  const char* name;
  int id;
  Item* next;
};

void describeItem(const Item& item, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({item.name});
  fields.push_back({std::to_string(item.id)});
}

const listview::Describe<Item> describe = describeItem;

listview::Address at(const Item* item) { return listview::addressOf(item); }

std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// Takes the snapshots of a list step after step, as the view does.
struct Steps {
  listview::History history;
  Snapshot shot(const Item* first, const std::vector<NamedAddress>& links) {
    return listview::capture(listview::walkOf(first, describe), links, history);
  }
};

Style ascii(std::size_t width = 80, std::size_t height = 24) {
  Style style;
  style.utf8 = false;
  style.width = width;
  style.height = height;
  return style;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Columns a line of the drawing takes on the screen, counted apart from the
// code under test: colour codes take none, every other character of these
// tests one, but the two wide ones named.
std::size_t columns(const std::string& line) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      i = line.find('m', i);
      continue;
    }
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
      const bool wide = line.compare(i, 3, "\xE6\xBC\xA2") == 0 ||  // 漢
                        line.compare(i, 3, "\xE5\xAD\x97") == 0;    // 字
      count += wide ? 2 : 1;
    }
  }
  return count;
}

// ada -> bob -> cy, linked as each test needs.
struct Fixture : ::testing::Test {
  Item cy{"cy", 3, nullptr};
  Item bob{"bob", 9, nullptr};
  Item ada{"ada", 7, nullptr};
  Steps steps;
};

using Drawing = Fixture;

TEST_F(Drawing, AnEmptyListIsItsNamedLinksOverNull) {
  const Snapshot empty = steps.shot(nullptr, {{"head", 0}, {"end", 0}});
  EXPECT_EQ(listview::draw(empty, ascii()),
            "-- step 1 - 0 nodes --\n"
            "head, end\n"
            " v\n"
            "null\n");
  EXPECT_EQ(listview::draw(empty, Style{}),
            "── step 1 · 0 nodes ──\n"
            "head, end\n"
            " ↓\n"
            "null\n");
}

TEST_F(Drawing, OneNodeAndANullNamedLink) {
  const Snapshot one = steps.shot(&ada, {{"head", at(&ada)}, {"ptr", 0}});
  EXPECT_EQ(listview::draw(one, ascii()),
            "-- step 1 - 1 node --\n"
            "head            ptr\n"
            " v               v\n"
            "+-----+---+\n"
            "| ada | 7 | --> null\n"
            "+-----+---+\n"
            "new\n");
}

// A box is as wide as its fields: a wider name above it or mark below it
// runs over the arrow, which grows to reach the next cell.
TEST_F(Drawing, ALinkedNodeAndTheLinkItRewired) {
  ada.next = &bob;
  steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&bob)}});
  bob.next = &cy;
  const Snapshot after = steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}});
  EXPECT_EQ(listview::draw(after, ascii()),
            "-- step 2 - 3 nodes --\n"
            "head                            end (moved)\n"
            " v                               v\n"
            "+-----+---+     +-----+---+     +----+---+\n"
            "| ada | 7 | --> | bob | 9 | --> | cy | 3 | ---> null\n"
            "+-----+---+     +-----+---+     +----+---+\n"
            "                relinked        new\n");
  EXPECT_EQ(listview::draw(after, Style{}),
            "── step 2 · 3 nodes ──\n"
            "head                            end (moved)\n"
            " ↓                               ↓\n"
            "┌─────┬───┐     ┌─────┬───┐     ┌────┬───┐\n"
            "│ ada │ 7 │ ──▶ │ bob │ 9 │ ──▶ │ cy │ 3 │ ───▶ null\n"
            "└─────┴───┘     └─────┴───┘     └────┴───┘\n"
            "                relinked        new\n");
}

TEST_F(Drawing, BoxesAreNotWidenedByTheLinksAboveOrTheMarksBelow) {
  ada.next = &bob;
  steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&bob)}});
  ada.next = nullptr;
  const Snapshot after = steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&ada)}});
  EXPECT_EQ(listview::draw(after, ascii()),
            "-- step 2 - 1 node --\n"
            "head, end (moved)\n"
            " v\n"
            "+-----+---+\n"
            "| ada | 7 | --------> null\n"
            "+-----+---+\n"
            "relinked\n"
            "released: [ bob | 9 ]\n");
}

TEST_F(Drawing, AReleasedNodeIsDrawnFromItsCopyNeverFromItsMemory) {
  ada.next = &bob;
  bob.next = &cy;
  steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}});
  ada.next = &cy;
  bob = Item{"gone", -1, nullptr};  // as if released: the drawing must not read it
  const Snapshot after = steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}});
  EXPECT_EQ(listview::draw(after, ascii()),
            "-- step 2 - 2 nodes --\n"
            "head            end\n"
            " v               v\n"
            "+-----+---+     +----+---+\n"
            "| ada | 7 | --> | cy | 3 | --> null\n"
            "+-----+---+     +----+---+\n"
            "relinked\n"
            "released: [ bob | 9 ]\n");
  EXPECT_EQ(listview::draw(after, Style{}),
            "── step 2 · 2 nodes ──\n"
            "head            end\n"
            " ↓               ↓\n"
            "┌─────┬───┐     ┌────┬───┐\n"
            "│ ada │ 7 │ ──▶ │ cy │ 3 │ ──▶ null\n"
            "└─────┴───┘     └────┴───┘\n"
            "relinked\n"
            "released: [ bob │ 9 ]\n");
}

TEST_F(Drawing, AnEditedNodeAndAnUnchangedStep) {
  steps.shot(&ada, {{"head", at(&ada)}});
  const Snapshot same = steps.shot(&ada, {{"head", at(&ada)}});
  ada.id = 8;
  const Snapshot edited = steps.shot(&ada, {{"head", at(&ada)}});
  EXPECT_EQ(listview::draw(same, ascii()),
            "-- step 2 - 1 node --\n"
            "head\n"
            " v\n"
            "+-----+---+\n"
            "| ada | 7 | --> null\n"
            "+-----+---+\n");
  EXPECT_EQ(listview::draw(edited, ascii()),
            "-- step 3 - 1 node --\n"
            "head\n"
            " v\n"
            "+-----+---+\n"
            "| ada | 8 | --> null\n"
            "+-----+---+\n"
            "edited\n");
}

TEST_F(Drawing, RowsWrapAtFortyColumns) {
  ada.next = &bob;
  steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&bob)}});
  bob.next = &cy;
  const Snapshot after = steps.shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}});
  EXPECT_EQ(listview::draw(after, ascii(40)),
            "-- step 2 - 3 nodes --\n"
            "head\n"
            " v\n"
            "+-----+---+     +-----+---+\n"
            "| ada | 7 | --> | bob | 9 |\n"
            "+-----+---+     +-----+---+\n"
            "                relinked\n"
            "     end (moved)\n"
            "      v\n"
            "     +----+---+\n"
            " --> | cy | 3 | ---> null\n"
            "     +----+---+\n"
            "     new\n");
}

// A short list that fits its lines is drawn whole, though a part of it with
// the gap would not fit them: the gap's words are wider than the node they
// stand for, and push the last node onto a row of its own.
TEST(DrawingShortLists, AListThatFitsWholeIsDrawnWholeBesideAWiderGap) {
  Item c{"c", 3, nullptr};
  Item b{"b", 2, &c};
  Item a{"a", 1, &c};
  Steps steps;
  steps.shot(&a, {{"head", at(&a)}, {"end", at(&c)}});
  a.next = &b;
  const Snapshot snapshot = steps.shot(&a, {{"head", at(&a)}, {"end", at(&c)}});
  EXPECT_EQ(listview::draw(snapshot, ascii(40, 8)),
            "-- step 2 - 3 nodes --\n"
            "head                        end\n"
            " v                           v\n"
            "+---+---+     +---+---+     +---+---+\n"
            "| a | 1 | --> | b | 2 | --> | c | 3 |\n"
            "+---+---+     +---+---+     +---+---+\n"
            "relinked      new\n"
            " --> null\n");
}

// Every line fits the width, whatever the width: the step's line and the
// named links too, which are cut with the ellipsis.
TEST_F(Drawing, EveryLineFitsTheWidth) {
  ada.next = &bob;
  bob.next = &cy;
  steps.shot(&ada, {});
  bob.next = nullptr;
  const Snapshot snapshot = steps.shot(
      &ada, {{"list->front", at(&ada)}, {"list->rear", at(&bob)}, {"conductor", at(&bob)}});
  Snapshot captioned = snapshot;
  captioned.caption = "conductor = conductor->next";
  for (const Snapshot* shot : std::vector<const Snapshot*>{&snapshot, &captioned}) {
    for (std::size_t width = 1; width <= 60; ++width) {
      for (const bool utf8 : {false, true}) {
        for (const bool colour : {false, true}) {
          Style style = ascii(width);
          style.utf8 = utf8;
          style.colour = colour;
          for (const std::string& line : linesOf(listview::draw(*shot, style))) {
            EXPECT_LE(columns(line), width) << "width " << width << ": " << line;
          }
        }
      }
    }
  }
  EXPECT_EQ(linesOf(listview::draw(captioned, ascii(40)))[0],
            "-- step 2: conductor = c... - 2 nodes --");
  EXPECT_NE(listview::draw(snapshot, ascii(24)).find("\n     list->rear, cond...\n"),
            std::string::npos)
      << listview::draw(snapshot, ascii(24));
}

TEST_F(Drawing, AFieldWiderThanTheScreenIsCutToFit) {
  const std::string word(60, 'w');
  Item wide{word.c_str(), 1, nullptr};
  for (const bool utf8 : {false, true}) {
    Steps fresh;
    Style style = ascii(40);
    style.utf8 = utf8;
    const std::string drawing = listview::draw(fresh.shot(&wide, {}), style);
    for (const std::string& line : linesOf(drawing)) {
      EXPECT_LE(columns(line), 40U) << line;
    }
    EXPECT_NE(drawing.find(utf8 ? "w… │ 1 │" : "w... | 1 |"), std::string::npos) << drawing;
  }
}

TEST_F(Drawing, WideCharactersTakeTwoColumnsAndTheBoxLinesUp) {
  Item wide{"漢字", 5, nullptr};
  const std::string drawing = listview::draw(steps.shot(&wide, {}), Style{});
  EXPECT_EQ(drawing,
            "── step 1 · 1 node ──\n"
            "┌──────┬───┐\n"
            "│ 漢字 │ 5 │ ──▶ null\n"
            "└──────┴───┘\n"
            "new\n");
  Style narrow;
  narrow.width = 14;  // a box of 9 columns leaves the name one column, too few for 漢
  for (const std::string& line : linesOf(listview::draw(steps.shot(&wide, {}), narrow))) {
    EXPECT_LE(columns(line), 14U) << line;
  }
}

TEST(DrawingAddresses, AddressesAddTheNextCompartmentAndTheAddress) {
  Snapshot snapshot;
  snapshot.step = 4;
  snapshot.caption = "add()";
  snapshot.length = 2;
  snapshot.nodes = {{0x1000, 0x2000, 0, {{"ada"}, {"7"}}, {}},
                    {0x2000, 0, 1, {{"bob"}, {"9"}}, {}}};
  const std::string next = "next " + listview::pointerText(0x2000);
  const std::string null = "next " + listview::pointerText(0);
  Style style = ascii(200);
  style.detail = Detail::addresses;
  const std::string bar1(next.size() + 2, '-');
  const std::string bar2(null.size() + 2, '-');
  const std::string at1 = "at " + listview::pointerText(0x1000);
  const std::string at2 = "at " + listview::pointerText(0x2000);
  const std::size_t width1 = 14 + next.size();  // the first box
  EXPECT_EQ(listview::draw(snapshot, style),
            "-- step 4: add() - 2 nodes --\n"
            "+-----+---+" +
                bar1 + "+     +-----+---+" + bar2 + "+\n" + "| ada | 7 | " + next +
                " | --> | bob | 9 | " + null + " | --> null\n" + "+-----+---+" + bar1 +
                "+     +-----+---+" + bar2 + "+\n" + at1 +
                std::string(width1 - at1.size() + 5, ' ') + at2 + "\n");
}

// What the step changed is coloured where there is colour, the words
// staying: a new box green, a rewired link's arrow and an edited box
// yellow, a released node red and struck out. Colour takes no column.
TEST_F(Drawing, MarksAreColouredAndStillWritten) {
  Style style = ascii();
  style.colour = true;
  ada.next = &bob;
  bob.next = &cy;
  EXPECT_EQ(listview::draw(steps.shot(&cy, {}), style),
            "-- step 1 - 1 node --\n"
            "\x1b[32m+----+---+\x1b[0m\n"
            "\x1b[32m| cy | 3 |\x1b[0m --> null\n"
            "\x1b[32m+----+---+\x1b[0m\n"
            "\x1b[32mnew\x1b[0m\n");
  steps.shot(&ada, {});
  ada.next = &cy;
  ada.id = 8;
  EXPECT_EQ(listview::draw(steps.shot(&ada, {}), style),
            "-- step 3 - 2 nodes --\n"
            "\x1b[33m+-----+---+\x1b[0m          +----+---+\n"
            "\x1b[33m| ada | 8 |\x1b[0m\x1b[33m -------> \x1b[0m| cy | 3 | --> null\n"
            "\x1b[33m+-----+---+\x1b[0m          +----+---+\n"
            "\x1b[33mrelinked\x1b[0m, \x1b[33medited\x1b[0m\n"
            "released: \x1b[31;9m[ bob | 9 ]\x1b[0m\n");
}

// nodecount's ten nodes, all released at once, fit one line of 120 columns
// with colour as without.
TEST(DrawingColour, ColourTakesNoColumnOfTheReleasedLine) {
  std::vector<Item> items(10);
  const std::vector<std::string> digits = {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i] = Item{digits[i].c_str(), 0, i + 1 < items.size() ? &items[i + 1] : nullptr};
  }
  Steps steps;
  steps.shot(items.data(), {});
  const Snapshot released = steps.shot(nullptr, {});
  Style style = ascii(120);
  style.colour = true;
  const std::vector<std::string> lines = linesOf(listview::draw(released, style));
  ASSERT_EQ(lines.size(), 3U) << listview::draw(released, style);
  EXPECT_EQ(columns(lines[2]), 9 + 10 * 10);
  EXPECT_EQ(lines[2].find("released: \x1b[31;9m[ 9 | 0 ]\x1b[0m \x1b[31;9m[ 8 | 0 ]"), 0U);
}

TEST(DrawingFields, UnsetSlotsAndUnsafeBytes) {
  Snapshot snapshot;
  snapshot.step = 1;
  snapshot.length = 1;
  snapshot.nodes = {{0x1000, 0, 0, {{"x"}, {"", false}, {"\x1b[2J"}}, {}}};
  EXPECT_EQ(listview::draw(snapshot, ascii()),
            "-- step 1 - 1 node --\n"
            "+---+---+---------+\n"
            "| x | ? | \\x1B[2J | --> null\n"
            "+---+---+---------+\n");
  EXPECT_NE(listview::draw(snapshot, Style{}).find("│ x │ ░ │ \\x1B[2J │"), std::string::npos);
}

// What a terminal would act on, or what hides or reorders text, is written
// as \xNN; so is every byte that is not UTF-8 (or not ASCII, without it).
TEST(SafeText, EscapesWhatATerminalWouldActOnAndMeasuresColumns) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string shown;
    std::size_t columns;
  };
  const Case cases[] = {
      {"plain text", false, "plain text", 10},
      {"tab\there", true, "tab\\x09here", 11},
      {"del\x7f", true, "del\\x7F", 7},
      {"caf\xc3\xa9", true, "caf\xc3\xa9", 4},
      {"caf\xc3\xa9", false, "caf\\xC3\\xA9", 11},
      {"\xff", true, "\\xFF", 4},
      {"\xc0\xaf", true, "\\xC0\\xAF", 8},            // an overlong form
      {"\xed\xa0\x80", true, "\\xED\\xA0\\x80", 12},  // a surrogate
      {"\xe2\x82", true, "\\xE2\\x82", 8},            // cut short
      {"a\xc2\x85z", true, "a\\xC2\\x85z", 10},       // C1: U+0085
      {"\xc2\x9b"
       "2J",
       true, "\\xC2\\x9B2J", 10},  // C1: the one-byte CSI
      {"ab\xe2\x80\xae"
       "cd",
       true, "ab\\xE2\\x80\\xAEcd", 16},  // U+202E: right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9", true, "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9", 25},  // an isolate
      {"\xef\xbf\xbe\xef\xbf\xbf", true, "\\xEF\\xBF\\xBE\\xEF\\xBF\\xBF", 24},    // U+FFFE, U+FFFF
      {"\xe2\x80\x8b", true, "\\xE2\\x80\\x8B", 12},                      // a zero-width space
      {"\xe6\xbc\xa2\xe5\xad\x97", true, "\xe6\xbc\xa2\xe5\xad\x97", 4},  // 漢字
      {"\xf0\x9f\x98\x80!", true, "\xf0\x9f\x98\x80!", 3},                // an emoji
      {"e\xcc\x81", true, "e\xcc\x81", 1},  // e and a combining acute accent
      // The ends of the ranges: the noncharacters U+FDD0 to U+FDEF, the
      // marks and separators U+200B to U+200F, the wide U+1100 to U+115F.
      {"\xef\xb7\x8f", true, "\xef\xb7\x8f", 1},      // U+FDCF
      {"\xef\xb7\x90", true, "\\xEF\\xB7\\x90", 12},  // U+FDD0
      {"\xef\xb7\xaf", true, "\\xEF\\xB7\\xAF", 12},  // U+FDEF
      {"\xef\xb7\xb0", true, "\xef\xb7\xb0", 1},      // U+FDF0
      {"\xe2\x80\x8a", true, "\xe2\x80\x8a", 1},      // U+200A, a hair space
      {"\xe2\x80\x8f", true, "\\xE2\\x80\\x8F", 12},  // U+200F, right-to-left mark
      {"\xe2\x80\x90", true, "\xe2\x80\x90", 1},      // U+2010, a hyphen
      {"\xe1\x85\x9f", true, "\xe1\x85\x9f", 2},      // U+115F, wide
      {"a\xe1\x85\xa0", true, "a\xe1\x85\xa0", 1},    // U+1160, joining
      // Eight combining marks in a row join their character; the ninth is
      // escaped, and a character after it starts the count again.
      {"e" + repeated("\xcc\x81", 8), true, "e" + repeated("\xcc\x81", 8), 1},
      {"e" + repeated("\xcc\x81", 9) + "o\xcc\x81", true,
       "e" + repeated("\xcc\x81", 8) + "\\xCC\\x81o\xcc\x81", 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listview::safeText(c.bytes, c.utf8), c.shown) << c.bytes;
    EXPECT_EQ(listview::safeColumns(c.bytes, c.utf8, 100), c.columns) << c.bytes;
  }
}

TEST(SafeText, CutsOnACharacterOrAnEscapeAndMarksTheCut) {
  const struct {
    std::string bytes;
    std::size_t columns;
    std::string cut;
  } cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, "abcd~"},
      {"\xe6\xbc\xa2\xe5\xad\x97", 3, "\xe6\xbc\xa2~"},  // a wide character does not split
      {"\xe6\xbc\xa2\xe5\xad\x97", 2, "~"},
      {"a\x01"
       "bc",
       5, "a~"},        // nor does an escape
      {"abc", 1, "a"},  // no room for the mark beside the text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listview::safeText(c.bytes, true, c.columns, "~", 1).text, c.cut) << c.bytes;
  }
}

// A long list of numbered items.
struct LongList {
  std::vector<Item> items;
  std::vector<std::string> names;
  // Named n0, n1... or, with `digits`, n000, n001...
  explicit LongList(std::size_t count, std::size_t digits = 0) : items(count), names(count) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string number = std::to_string(i);
      names[i] =
          "n" + std::string(digits > number.size() ? digits - number.size() : 0, '0') + number;
      items[i] =
          Item{names[i].c_str(), static_cast<int>(i), i + 1 < count ? &items[i + 1] : nullptr};
    }
  }
};

std::size_t boxesIn(const std::string& drawing, const std::string& start) {
  std::size_t boxes = 0;
  for (std::size_t found = drawing.find(start); found != std::string::npos;
       found = drawing.find(start, found + 1)) {
    ++boxes;
  }
  return boxes;
}

TEST(LongLists, AScreenfulShowsTheFirstAndLastNodesAndCountsTheRest) {
  const LongList list(10000);
  Steps steps;
  const Snapshot snapshot =
      steps.shot(&list.items[0], {{"head", at(&list.items[0])}, {"mid", at(&list.items[5000])}});
  EXPECT_EQ(snapshot.length, 10000U);
  EXPECT_EQ(snapshot.nodes.size(), 2 * listview::keptNodes);
  EXPECT_EQ(snapshot.linkedCount, 10000U);
  const std::string drawing = listview::draw(snapshot, ascii());
  const std::vector<std::string> lines = linesOf(drawing);
  EXPECT_LE(lines.size(), 24U);
  EXPECT_EQ(lines[0], "-- step 1 - 10,000 nodes --");
  const std::size_t boxes = boxesIn(drawing, "| n");
  EXPECT_NE(drawing.find("| n0 | 0 |"), std::string::npos);
  EXPECT_NE(drawing.find("| n9999 | 9999 | --> null"), std::string::npos);
  const std::string hidden = std::to_string(10000 - boxes).insert(1, ",");
  EXPECT_NE(drawing.find("... " + hidden + " more, " + hidden + " new ..."), std::string::npos)
      << drawing;
  EXPECT_NE(drawing.find("mid (node 5,001)"), std::string::npos) << drawing;
}

// The drawing takes every line of its height when the list needs them, and
// shows the whole list when it fits exactly.
TEST(LongLists, TheHeightIsFilledToItsLastLine) {
  const LongList list(8);
  Steps steps;
  steps.shot(&list.items[0], {});
  const Snapshot snapshot = steps.shot(&list.items[0], {});  // no marks: 3 lines a row
  // Five boxes of 10 columns in a row of 70, three and null in the next:
  // the step and two rows of three lines.
  EXPECT_EQ(linesOf(listview::draw(snapshot, ascii(70, 7))).size(), 7U);
  EXPECT_EQ(boxesIn(listview::draw(snapshot, ascii(70, 7)), "| n"), 8U);
  // One line fewer leaves one row: the first two boxes, the gap and the last,
  // which is as many as a row of 70 holds (a fourth box and a shorter gap
  // would take 83 columns).
  EXPECT_EQ(listview::draw(snapshot, ascii(70, 6)),
            "-- step 2 - 8 nodes --\n"
            "+----+---+     +----+---+                        +----+---+\n"
            "| n0 | 0 | --> | n1 | 1 | --> ... 5 more ... --> | n7 | 7 | --> null\n"
            "+----+---+     +----+---+                        +----+---+\n");
}

// The drawing shows as many boxes as the height holds, never one fewer.
TEST(LongLists, AShortScreenShowsAsManyBoxesAsFit) {
  const struct {
    std::size_t nodes, width, height, boxes;
  } cases[] = {
      // The step and one row of three lines: two boxes, the gap, the last.
      {5, 70, 4, 3},
      // Two lines more: all five, and the null link on a line of its own.
      {5, 70, 6, 5},
      // Two boxes a row in 30 columns: the step, the first two boxes, the
      // gap on a line of its own, the last box with its null link.
      {5, 30, 8, 3},
      {8, 30, 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes at " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const LongList list(c.nodes);
    Steps steps;
    steps.shot(&list.items[0], {});
    const std::string drawing =
        listview::draw(steps.shot(&list.items[0], {}), ascii(c.width, c.height));
    EXPECT_LE(linesOf(drawing).size(), c.height) << drawing;
    EXPECT_EQ(boxesIn(drawing, "| n"), c.boxes) << drawing;
  }
}

TEST(LongLists, ANodeReleasedFromTheMiddleIsDrawn) {
  LongList list(300, 3);
  Steps steps;
  steps.shot(&list.items[0], {});
  list.items[149].next = &list.items[151];
  const Snapshot after = steps.shot(&list.items[0], {});
  EXPECT_EQ(after.length, 299U);
  EXPECT_EQ(after.releasedCount, 1U);
  EXPECT_EQ(after.rewiredCount, 1U);
  const std::string drawing = listview::draw(after, ascii());
  EXPECT_NE(drawing.find("\nreleased: [ n150 | 150 ]\n"), std::string::npos) << drawing;
  // The gap is as wide as its text: the arrow after it is the shortest.
  EXPECT_NE(drawing.find(" more, 1 relinked ... --> "), std::string::npos) << drawing;
}

TEST(LongLists, AWholeReleaseShowsBothEndsAndMarksTheGap) {
  const LongList list(300, 3);
  Steps steps;
  steps.shot(&list.items[0], {});
  const Snapshot released = steps.shot(nullptr, {});
  EXPECT_EQ(released.releasedCount, 300U);
  EXPECT_EQ(released.released.size(), 2 * listview::keptNodes);
  for (const std::size_t height : {8U, 24U}) {
    const std::string drawing = listview::draw(released, ascii(80, height));
    const std::vector<std::string> lines = linesOf(drawing);
    EXPECT_EQ(lines.size(), height) << drawing;
    EXPECT_EQ(lines[1], "null");
    EXPECT_EQ(lines[2].find("released: [ n000 | 0 ] [ n001 | 1 ]"), 0U) << drawing;
    EXPECT_NE(lines.back().find("[ n299 | 299 ]"), std::string::npos) << drawing;
    const std::size_t shown = boxesIn(drawing, "[ n");
    EXPECT_NE(drawing.find(" ... " + std::to_string(300 - shown) + " more ..."), std::string::npos)
        << drawing;
  }
}

TEST(LongLists, ChangesAmongTheLeftOutNodesAreStillFound) {
  LongList list(1000);
  Steps steps;
  steps.shot(&list.items[0], {});
  list.items[499].next = &list.items[501];  // unlinks a node whose fields were not copied
  list.items[997].next = &list.items[999];  // and one whose fields were
  const Snapshot after = steps.shot(&list.items[0], {});
  EXPECT_EQ(after.length, 998U);
  EXPECT_EQ(after.releasedCount, 2U);
  ASSERT_EQ(after.released.size(), 2U);
  EXPECT_EQ(after.released[0].fields[0].text, "n500");
  EXPECT_EQ(after.released[1].fields[0].text, "n998");
  EXPECT_EQ(after.linkedCount, 0U);
  EXPECT_EQ(after.rewiredCount, 2U);
  for (const listview::Node& node : after.nodes) {
    EXPECT_FALSE(node.marks.linked || node.marks.changed) << node.position;
    EXPECT_EQ(node.marks.rewired, node.address == at(&list.items[997])) << node.position;
  }
  // This node now stands among the copied last ones; its address was seen
  // before, so it is not new.
  EXPECT_EQ(after.nodes[listview::keptNodes].address, at(&list.items[935]));
}

TEST(LongLists, AListInACycleIsFollowedOnceAndSaidToBeCut) {
  Item second{"b", 2, nullptr};
  Item first{"a", 1, &second};
  second.next = &first;
  Steps steps;
  const Snapshot snapshot = steps.shot(&first, {});
  EXPECT_TRUE(snapshot.cut);
  EXPECT_EQ(snapshot.length, 2U);
  EXPECT_NE(listview::draw(snapshot, ascii()).find("| b | 2 | --> ... not followed further\n"),
            std::string::npos);
}

// What a step did to a list, worked out from its order before and after,
// apart from the code under test.
struct Change {
  std::size_t linked = 0;
  std::size_t rewired = 0;
  std::vector<const Item*> released;  // in their old order
  std::vector<std::size_t> releasedAt;
};

Change changeOf(const std::vector<Item*>& before, const std::vector<Item*>& after) {
  std::map<const Item*, const Item*> oldNext;
  for (std::size_t i = 0; i < before.size(); ++i) {
    oldNext[before[i]] = i + 1 < before.size() ? before[i + 1] : nullptr;
  }
  Change change;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto old = oldNext.find(after[i]);
    if (old == oldNext.end()) {
      ++change.linked;
    } else if (old->second != (i + 1 < after.size() ? after[i + 1] : nullptr)) {
      ++change.rewired;
    }
  }
  const std::set<const Item*> now(after.begin(), after.end());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (now.count(before[i]) == 0) {
      change.released.push_back(before[i]);
      change.releasedAt.push_back(i);
    }
  }
  return change;
}

// The held nodes of a run: all of it, or its first and last keptNodes.
template <typename T>
std::vector<T> heldOf(const std::vector<T>& run) {
  const std::size_t kept = listview::keptNodes;
  if (run.size() <= 2 * kept) {
    return run;
  }
  std::vector<T> held(run.begin(), run.begin() + kept);
  held.insert(held.end(), run.end() - kept, run.end());
  return held;
}

// Lists reshaped at random, step after step, a few changes at a time:
// inserted into, cut out of, moved about, turned round, emptied and filled
// again. Each step's marks, counts, released nodes and named links are
// those the orders say.
TEST(Walk, EveryChangeOfTheOrderIsFoundAsTheOrdersSayIt) {
  LongList pool(600, 3);
  std::vector<Item*> unused;
  for (Item& item : pool.items) {
    unused.push_back(&item);
  }
  std::mt19937 random(23);
  const auto below = [&random](std::size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  std::vector<Item*> list;
  Steps steps;
  for (int step = 0; step < 300; ++step) {
    const std::vector<Item*> before = list;
    for (std::size_t changes = 1 + below(3); changes > 0; --changes) {
      switch (below(7)) {
        case 0:  // nodes linked in, anywhere
          for (std::size_t count = 1 + below(150); count > 0 && !unused.empty(); --count) {
            const std::size_t from = below(unused.size());
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(below(list.size() + 1)),
                        unused[from]);
            unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(from));
          }
          break;
        case 1:  // nodes released, anywhere
          for (std::size_t count = 1 + below(40); count > 0 && !list.empty(); --count) {
            const std::size_t at = below(list.size());
            unused.push_back(list[at]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
          }
          break;
        case 2:  // nodes moved elsewhere
          for (std::size_t count = 1 + below(5); count > 0 && !list.empty(); --count) {
            const std::size_t at = below(list.size());
            Item* moved = list[at];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(below(list.size() + 1)), moved);
          }
          break;
        case 3: {  // a stretch turned round
          const std::size_t from = below(list.size() + 1);
          std::reverse(
              list.begin() + static_cast<std::ptrdiff_t>(from),
              list.begin() + static_cast<std::ptrdiff_t>(from + below(list.size() - from + 1)));
          break;
        }
        case 4:  // a long run cut out of the middle
          if (list.size() > 2) {
            const std::size_t from = 1 + below(list.size() - 2);
            const std::size_t count = 1 + below(list.size() - from - 1);
            unused.insert(unused.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                          list.begin() + static_cast<std::ptrdiff_t>(from + count));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(from),
                       list.begin() + static_cast<std::ptrdiff_t>(from + count));
          }
          break;
        case 5:  // all gone, sometimes
          if (below(4) == 0) {
            unused.insert(unused.end(), list.begin(), list.end());
            list.clear();
          }
          break;
        default:  // nothing changed
          break;
      }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      list[i]->next = i + 1 < list.size() ? list[i + 1] : nullptr;
    }
    const Item* middle = list.empty() ? nullptr : list[list.size() / 2];
    const Snapshot shot =
        steps.shot(list.empty() ? nullptr : list[0],
                   {{"head", at(list.empty() ? nullptr : list[0])}, {"middle", at(middle)}});
    SCOPED_TRACE("step " + std::to_string(step + 1));
    const Change change = changeOf(before, list);
    ASSERT_EQ(shot.length, list.size());
    EXPECT_FALSE(shot.cut);
    EXPECT_EQ(shot.linkedCount, change.linked);
    EXPECT_EQ(shot.rewiredCount, change.rewired);
    ASSERT_EQ(shot.releasedCount, change.released.size());
    const std::vector<const Item*> released = heldOf(change.released);
    const std::vector<std::size_t> releasedAt = heldOf(change.releasedAt);
    ASSERT_EQ(shot.released.size(), released.size());
    for (std::size_t i = 0; i < released.size(); ++i) {
      EXPECT_EQ(shot.released[i].address, at(released[i]));
      EXPECT_EQ(shot.released[i].position, releasedAt[i]);
      ASSERT_EQ(shot.released[i].fields.size(), 2U);
      EXPECT_EQ(shot.released[i].fields[0].text, released[i]->name);
    }
    const std::vector<Item*> held = heldOf(list);
    ASSERT_EQ(shot.nodes.size(), held.size());
    const std::set<const Item*> old(before.begin(), before.end());
    for (std::size_t i = 0; i < held.size(); ++i) {
      const listview::Node& node = shot.nodes[i];
      EXPECT_EQ(node.address, at(held[i]));
      EXPECT_EQ(node.next, at(held[i]->next));
      EXPECT_EQ(node.fields.at(0).text, held[i]->name);
      EXPECT_EQ(node.marks.linked, old.count(held[i]) == 0);
    }
    ASSERT_EQ(shot.links.size(), 2U);
    EXPECT_EQ(shot.links[1].position, list.empty() ? listview::noPosition : list.size() / 2);
  }
}

// A named link that moves to a node the walk met where it was, neither
// first nor last, is placed at that node also when the same step releases
// nodes after it: the first node ever seen (ada), now in the middle, and the
// last one (cy) released.
TEST(Walk, ALinkMovedWithinTheListIsPlacedThoughNodesAfterItWent) {
  Item cy{"cy", 3, nullptr};
  Item bob{"bob", 9, &cy};
  Item ada{"ada", 7, &bob};
  Item zed{"zed", 1, &ada};
  Steps steps;
  steps.shot(&ada, {{"mid", at(&bob)}});
  steps.shot(&zed, {{"mid", at(&bob)}});
  bob.next = nullptr;
  const Snapshot snapshot = steps.shot(&zed, {{"mid", at(&ada)}});
  ASSERT_EQ(snapshot.links.size(), 1U);
  EXPECT_EQ(snapshot.links[0].position, 1U);
  EXPECT_TRUE(snapshot.links[0].moved);
  EXPECT_EQ(snapshot.releasedCount, 1U);
}

// A node met again is where the walk stops, however the old order ran:
// round a cycle, then along the list again once the cycle is undone.
TEST(Walk, ACycleIsCutWhereverItClosesAndTheListIsWholeOnceItIsUndone) {
  LongList list(300, 3);
  Steps steps;
  steps.shot(&list.items[0], {});
  list.items[299].next = &list.items[100];
  const Snapshot cycle = steps.shot(&list.items[0], {});
  EXPECT_TRUE(cycle.cut);
  EXPECT_EQ(cycle.length, 300U);
  EXPECT_EQ(cycle.rewiredCount, 1U);
  EXPECT_EQ(cycle.nodes.back().next, at(&list.items[100]));
  list.items[299].next = nullptr;
  list.items[150].next = &list.items[50];  // a smaller cycle, closing backwards
  const Snapshot smaller = steps.shot(&list.items[0], {});
  EXPECT_TRUE(smaller.cut);
  EXPECT_EQ(smaller.length, 151U);
  EXPECT_EQ(smaller.rewiredCount, 1U);
  EXPECT_EQ(smaller.releasedCount, 149U) << "the nodes after it, no longer in the list";
  list.items[150].next = &list.items[151];
  const Snapshot whole = steps.shot(&list.items[0], {});
  EXPECT_FALSE(whole.cut);
  EXPECT_EQ(whole.length, 300U);
  EXPECT_EQ(whole.linkedCount, 149U);
  EXPECT_EQ(whole.rewiredCount, 1U);

  // n004 moved up behind n001, and round again from n003: each node once.
  LongList five(5, 3);
  Steps again;
  again.shot(&five.items[0], {});
  five.items[1].next = &five.items[4];
  five.items[4].next = &five.items[2];
  five.items[3].next = &five.items[4];
  const Snapshot moved = again.shot(&five.items[0], {});
  EXPECT_TRUE(moved.cut);
  EXPECT_EQ(moved.length, 5U);
  EXPECT_EQ(moved.nodes.back().address, at(&five.items[3]));
  EXPECT_EQ(moved.nodes.back().next, at(&five.items[4]));
}

// A list read as it is drawn: the texts of the nodes a drawing measures
// are read, once a step however many drawings there are, and no others;
// after the step nothing is read at all.
int reads = 0;
void countedItem(const Item& item, std::size_t position, std::vector<listview::Field>& fields) {
  ++reads;
  describeItem(item, position, fields);
}

TEST(DrawnTexts, OnlyTheNodesADrawingMeasuresAreRead) {
  LongList list(1000);
  listview::History history;
  const listview::Describe<Item> counted = countedItem;
  const auto shot = [&] {
    return listview::capture(listview::walkOf(&list.items[0], counted), {}, history,
                             listview::FieldCopies::whenDrawn);
  };
  reads = 0;
  shot();
  EXPECT_EQ(reads, 1000) << "each node read as it is first seen";
  reads = 0;
  const Snapshot unchanged = shot();
  EXPECT_EQ(reads, 2) << "the first and the last node, which every drawing shows";
  const std::string drawing = listview::draw(unchanged, ascii());
  const int drawn = static_cast<int>(boxesIn(drawing, "| n"));
  EXPECT_GE(drawn, 4);
  EXPECT_GE(reads, drawn);
  EXPECT_LE(reads, 2 * drawn + 2) << drawing;
  const int measured = reads;
  EXPECT_EQ(listview::draw(unchanged, ascii()), drawing);
  EXPECT_EQ(reads, measured);
  listview::endStep(history);
  list.items[1].name = "gone";  // as if the list changed after the step
  const std::string after = listview::draw(unchanged, ascii());
  EXPECT_EQ(reads, measured);
  EXPECT_EQ(after.find("gone"), std::string::npos) << after;
}

TEST(DrawnTexts, ANodeDrawnAtTwoStepsIsMarkedEditedWhenItsTextsChanged) {
  LongList list(1000);
  listview::History history;
  const auto shot = [&] {
    return listview::capture(listview::walkOf(&list.items[0], describe), {}, history,
                             listview::FieldCopies::whenDrawn);
  };
  shot();
  listview::draw(shot(), ascii());
  list.items[1].id = 77;
  list.items[998].id = 88;
  list.items[500].id = 99;  // never drawn
  const Snapshot edited = shot();
  const std::string drawing = listview::draw(edited, ascii());
  const std::vector<std::string> lines = linesOf(drawing);
  EXPECT_NE(drawing.find("| n1 | 77 |"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("| n998 | 88 |"), std::string::npos) << drawing;
  EXPECT_EQ(drawing.find("| 99 |"), std::string::npos) << drawing;
  std::size_t marks = 0;
  for (const std::string& line : lines) {
    for (std::size_t found = line.find("edited"); found != std::string::npos;
         found = line.find("edited", found + 1)) {
      ++marks;
    }
  }
  EXPECT_EQ(marks, 2U) << drawing;
}

// What the program holds, told from its blocks: the steps are taken as the
// view takes them, the program's malloc and free noted by hand.
struct Held : Fixture {
  listview::Held held;
  void SetUp() override {
    listview::heap::forget();
    listview::heap::start();
  }
  void TearDown() override { listview::heap::forget(); }
  static void made(const void* block, std::size_t size = sizeof(Item)) {
    listview::heap::noteMade(reinterpret_cast<listview::Address>(block), size);
  }
  static void released(const void* block) {
    listview::heap::noteReleased(reinterpret_cast<listview::Address>(block));
  }
  Snapshot shot(const Item* first, const std::vector<NamedAddress>& links) {
    const listview::ListWalk walk = listview::walkOf(first, describe);
    Snapshot snapshot = listview::capture(walk, links, steps.history);
    listview::sortOut(snapshot, walk, steps.history, held);
    return snapshot;
  }
};

// A node taken out of the list and not freed is unreachable, never
// released; once freed, it is released.
TEST_F(Held, ANodeUnlinkedAndKeptIsUnreachableUntilItIsFreed) {
  for (const Item* item : {&ada, &bob, &cy}) {
    made(item);
  }
  ada.next = &bob;
  bob.next = &cy;
  shot(&ada, {{"head", at(&ada)}});
  ada.next = &cy;
  const Snapshot kept = shot(&ada, {{"head", at(&ada)}});
  EXPECT_EQ(listview::draw(kept, ascii()),
            "-- step 2 - 2 nodes --\n"
            "head\n"
            " v\n"
            "+-----+---+     +----+---+\n"
            "| ada | 7 | --> | cy | 3 | --> null\n"
            "+-----+---+     +----+---+\n"
            "relinked\n"
            "unreachable: [ bob | 9 ]\n");
  const Snapshot still = shot(&ada, {{"head", at(&ada)}});
  ASSERT_EQ(still.unreachable.size(), 1U);  // held on, step after step
  EXPECT_TRUE(still.released.empty());
  released(&bob);
  const Snapshot freed = shot(&ada, {{"head", at(&ada)}});
  EXPECT_TRUE(freed.unreachable.empty());
  EXPECT_EQ(linesOf(listview::draw(freed, ascii())).back(), "released: [ bob | 9 ]");
}

TEST_F(Held, ANodeUnlinkedAndFreedIsReleased) {
  made(&ada);
  made(&bob);
  ada.next = &bob;
  shot(&ada, {{"head", at(&ada)}});
  ada.next = nullptr;
  released(&bob);
  const Snapshot after = shot(&ada, {{"head", at(&ada)}});
  EXPECT_TRUE(after.unreachable.empty());
  EXPECT_EQ(linesOf(listview::draw(after, ascii())).back(), "released: [ bob | 9 ]");
}

// A node made and never linked: unreachable while it is held, released
// once freed; no step read it, so its fields are drawn as never read.
TEST_F(Held, ANodeNeverLinkedIsUnreachableOrReleasedUnread) {
  Item stray{"stray", 1, nullptr};
  made(&ada);
  shot(&ada, {{"head", at(&ada)}});
  made(&stray);
  const Snapshot kept = shot(&ada, {{"head", at(&ada)}});
  EXPECT_EQ(linesOf(listview::draw(kept, ascii())).back(), "unreachable: [ ? ]");
  released(&stray);
  const Snapshot freed = shot(&ada, {{"head", at(&ada)}});
  EXPECT_TRUE(freed.unreachable.empty());
  EXPECT_EQ(linesOf(listview::draw(freed, ascii())).back(), "released: [ ? ]");
  Item brief{"brief", 2, nullptr};
  made(&brief);
  released(&brief);  // made and freed between two steps
  EXPECT_EQ(linesOf(listview::draw(shot(&ada, {{"head", at(&ada)}}), ascii())).back(),
            "released: [ ? ]");
}

TEST_F(Held, AnUnreachableNodeLinkedAgainIsInTheListAlone) {
  made(&ada);
  made(&bob);
  ada.next = &bob;
  shot(&ada, {{"head", at(&ada)}});
  ada.next = nullptr;
  ASSERT_EQ(shot(&ada, {{"head", at(&ada)}}).unreachable.size(), 1U);
  ada.next = &bob;
  const Snapshot again = shot(&ada, {{"head", at(&ada)}});
  EXPECT_TRUE(again.unreachable.empty());
  EXPECT_TRUE(again.released.empty());
  EXPECT_EQ(again.length, 2U);
}

// A whole long list freed in one step: each node is released once, the
// snapshot keeping its ends and counting the rest in its gap.
TEST_F(Held, ALongListFreedAtOnceIsReleasedOnce) {
  LongList list(300);
  for (const Item& item : list.items) {
    made(&item);
  }
  shot(&list.items[0], {{"head", at(&list.items[0])}});
  for (const Item& item : list.items) {
    released(&item);
  }
  const Snapshot freed = shot(nullptr, {{"head", 0}});
  EXPECT_EQ(freed.releasedCount, 300U);
  ASSERT_EQ(freed.released.size(), 2 * listview::keptNodes);
  EXPECT_EQ(freed.releasedGapAt, listview::keptNodes);
  for (std::size_t i = 0; i < freed.released.size(); ++i) {
    const std::size_t item = i < listview::keptNodes ? i : i + 300 - 2 * listview::keptNodes;
    EXPECT_EQ(freed.released[i].address, at(&list.items[item])) << i;
  }
  EXPECT_TRUE(freed.unreachable.empty());
}

// A node whose text lives in a block of its own.
struct Owned {
  char* text;
  Owned* next;
};

void describeOwned(const Owned& owned, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({owned.text, true, listview::addressOf(owned.text)});
}

const listview::Describe<Owned> owns = describeOwned;

// At the end, what was never released: the nodes of the last list as it
// linked them, the texts they own, and the rest, counted.
TEST_F(Held, AtTheEndWhatWasNeverReleasedIsCounted) {
  char first[20] = "one";
  char second[20] = "two";
  Owned two{second, nullptr};
  Owned one{first, &two};
  for (const Owned* node : {&one, &two}) {
    made(node, sizeof(Owned));
  }
  made(first, 20);
  made(second, 20);
  listview::History history;
  const listview::ListWalk walk = listview::walkOf(&one, owns);
  Snapshot step = listview::capture(walk, {}, history);
  listview::Held kept;
  listview::sortOut(step, walk, history, kept);
  char record[12] = {};
  made(record, 12);  // a block of the program's that is no node's
  const Snapshot end = listview::leftAtExit(history, kept);
  EXPECT_EQ(
      listview::draw(end, ascii(120)),
      "-- at exit: 2 nodes (32 bytes), 2 text buffers (40 bytes) and 1 other block (12 bytes) "
      "never released --\n"
      "+-----+                +-----+\n"
      "| one | -------------> | two | -------------> null\n"
      "+-----+                +-----+\n"
      "+ 1 text, 20 bytes     + 1 text, 20 bytes\n");
  released(record);
  released(second);  // with the node that owns it
  released(&two);
  EXPECT_EQ(listview::leftAtExit(history, kept).caption,
            "at exit: 1 node (16 bytes) and 1 text buffer (20 bytes) never released");
  released(first);
  released(&one);
  EXPECT_EQ(listview::draw(listview::leftAtExit(history, kept), ascii()),
            "-- at exit: everything released --\n");
}

// Every step goes to every consumer switched on, numbered and marked
// against the step before.
std::vector<Snapshot> taken;
void take(const Snapshot& snapshot) { taken.push_back(snapshot); }

TEST(Steps, EachStepReachesTheConsumersMarkedAgainstTheLast) {
  Item bob{"bob", 9, nullptr};
  Item ada{"ada", 7, &bob};
  EXPECT_FALSE(listview::active());
  listview::step("unseen", &ada, {}, describeItem);  // nothing is on: nothing taken
  listview::addConsumer({take, nullptr, nullptr});
  ASSERT_TRUE(listview::active());
  listview::step("first", &ada, {{"head", &ada}}, describeItem);
  listview::step("second", &bob, {{"head", &bob}}, describeItem);
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[0].step, 1U);
  EXPECT_EQ(taken[0].caption, "first");
  EXPECT_EQ(taken[1].step, 2U);
  EXPECT_EQ(taken[1].caption, "second");
  EXPECT_FALSE(taken[1].nodes[0].marks.linked);
  ASSERT_EQ(taken[1].released.size(), 1U);
  EXPECT_EQ(taken[1].released[0].fields[0].text, "ada");
  EXPECT_TRUE(taken[1].links[0].moved);
}

// Memory running out in a step stops what ran out, never the program: in
// one consumer, that consumer alone (told once); while the snapshot is
// taken, every consumer. Both run after the test above, in either order of
// the consumers already on.
int starvedSteps = 0;
int starvedTold = 0;
int fedSteps = 0;
int fedTold = 0;
void starve(const Snapshot&) {
  ++starvedSteps;
  throw std::bad_alloc();
}
void feed(const Snapshot&) { ++fedSteps; }

void describeNothing(const Item&, std::size_t, std::vector<listview::Field>&) {
  throw std::bad_alloc();
}

TEST(Steps, RunningOutOfMemorySwitchesOffWhatRanOutAndTheProgramGoesOn) {
  Item ada{"ada", 7, nullptr};
  listview::addConsumer({starve, nullptr, [] { ++starvedTold; }});
  listview::addConsumer({feed, nullptr, [] { ++fedTold; }});
  listview::step("first", &ada, {{"head", &ada}}, describeItem);
  listview::step("second", &ada, {{"head", &ada}}, describeItem);
  EXPECT_EQ(starvedSteps, 1);  // switched off at its first step
  EXPECT_EQ(starvedTold, 1);
  EXPECT_EQ(fedSteps, 2);
  EXPECT_EQ(fedTold, 0);
  listview::step("third", &ada, {{"head", &ada}}, describeNothing);
  EXPECT_FALSE(listview::active());
  EXPECT_EQ(fedSteps, 2);
  EXPECT_EQ(fedTold, 1);
  listview::step("fourth", &ada, {{"head", &ada}}, describeItem);  // nothing is on
  EXPECT_EQ(fedSteps, 2);
}

}  // namespace
