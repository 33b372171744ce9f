// The list view in-process: the snapshot of a small list and its change
// marks, its drawing as text (UTF-8 and ASCII, wrapped, elided, coloured),
// and the command line every program shares.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "draw.h"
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

Snapshot shot(const Item* first, const std::vector<NamedAddress>& links,
              const Snapshot* previous = nullptr) {
  return listview::capture(listview::walkOf(first, describe), links, previous);
}

Style ascii() {
  Style style;
  style.utf8 = false;
  return style;
}

// ada -> bob -> cy, linked as each test needs.
struct Fixture : ::testing::Test {
  Item cy{"cy", 3, nullptr};
  Item bob{"bob", 9, nullptr};
  Item ada{"ada", 7, nullptr};
};

using Drawing = Fixture;

TEST_F(Drawing, AnEmptyListIsItsNamedLinksOverNull) {
  const Snapshot empty = shot(nullptr, {{"head", 0}, {"end", 0}});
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
  const Snapshot one = shot(&ada, {{"head", at(&ada)}, {"ptr", 0}});
  EXPECT_EQ(listview::draw(one, ascii()),
            "-- step 1 - 1 node --\n"
            "head            ptr\n"
            " v               v\n"
            "+-----+---+\n"
            "| ada | 7 | --> null\n"
            "+-----+---+\n"
            "new\n");
}

TEST_F(Drawing, ALinkedNodeAndTheLinkItRewired) {
  ada.next = &bob;
  const Snapshot before = shot(&ada, {{"head", at(&ada)}, {"end", at(&bob)}});
  bob.next = &cy;
  const Snapshot after = shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}}, &before);
  EXPECT_EQ(listview::draw(after, ascii()),
            "-- step 2 - 3 nodes --\n"
            "head                            end (moved)\n"
            " v                               v\n"
            "+-----+---+     +-----+---+     +----+----+\n"
            "| ada | 7 | --> | bob | 9 | --> | cy | 3  | --> null\n"
            "+-----+---+     +-----+---+     +----+----+\n"
            "                relinked        new\n");
  EXPECT_EQ(listview::draw(after, Style{}),
            "── step 2 · 3 nodes ──\n"
            "head                            end (moved)\n"
            " ↓                               ↓\n"
            "┌─────┬───┐     ┌─────┬───┐     ┌────┬────┐\n"
            "│ ada │ 7 │ ──▶ │ bob │ 9 │ ──▶ │ cy │ 3  │ ──▶ null\n"
            "└─────┴───┘     └─────┴───┘     └────┴────┘\n"
            "                relinked        new\n");
}

TEST_F(Drawing, AReleasedNodeIsShownFromThePreviousCopy) {
  ada.next = &bob;
  bob.next = &cy;
  const Snapshot before = shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}});
  ada.next = &cy;
  bob = Item{"gone", -1, nullptr};  // as if released: the drawing must not read it
  const Snapshot after = shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}}, &before);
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
  const Snapshot before = shot(&ada, {{"head", at(&ada)}});
  const Snapshot same = shot(&ada, {{"head", at(&ada)}}, &before);
  ada.id = 8;
  const Snapshot edited = shot(&ada, {{"head", at(&ada)}}, &same);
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
  const Snapshot before = shot(&ada, {{"head", at(&ada)}, {"end", at(&bob)}});
  bob.next = &cy;
  const Snapshot after = shot(&ada, {{"head", at(&ada)}, {"end", at(&cy)}}, &before);
  Style style = ascii();
  style.width = 40;
  EXPECT_EQ(listview::draw(after, style),
            "-- step 2 - 3 nodes --\n"
            "head\n"
            " v\n"
            "+-----+---+     +-----+---+\n"
            "| ada | 7 | --> | bob | 9 |\n"
            "+-----+---+     +-----+---+\n"
            "                relinked\n"
            "     end (moved)\n"
            "      v\n"
            "     +----+----+\n"
            " --> | cy | 3  | --> null\n"
            "     +----+----+\n"
            "     new\n");
}

// Columns a line takes on the screen: one per character.
std::size_t columns(const std::string& line) {
  std::size_t count = 0;
  for (const char c : line) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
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

TEST_F(Drawing, AFieldWiderThanTheScreenIsCutToFit) {
  const std::string word(60, 'w');
  Item wide{word.c_str(), 1, nullptr};
  for (const bool utf8 : {false, true}) {
    Style style;
    style.utf8 = utf8;
    style.width = 40;
    const std::string drawing = listview::draw(shot(&wide, {}), style);
    for (const std::string& line : linesOf(drawing)) {
      EXPECT_LE(columns(line), 40U) << line;
    }
    EXPECT_NE(drawing.find(utf8 ? "w… │ 1 │" : "w... | 1 |"), std::string::npos) << drawing;
  }
}

TEST_F(Drawing, AddressesAddTheNextCompartmentAndTheAddress) {
  Snapshot snapshot;
  snapshot.step = 4;
  snapshot.caption = "add";
  snapshot.length = 2;
  snapshot.nodes = {{0x1000, 0x2000, 0, {{"ada"}, {"7"}}, {}},
                    {0x2000, 0, 1, {{"bob"}, {"9"}}, {}}};
  snapshot.gapAt = 2;
  const std::string next = "next " + listview::pointerText(0x2000);
  const std::string null = "next " + listview::pointerText(0);
  Style style = ascii();
  style.detail = Detail::addresses;
  style.width = 200;
  const std::string bar1(next.size() + 2, '-');
  const std::string bar2(null.size() + 2, '-');
  const std::string at1 = "at " + listview::pointerText(0x1000);
  const std::string at2 = "at " + listview::pointerText(0x2000);
  const std::size_t width1 = 14 + next.size();  // the first cell, arrow excluded
  EXPECT_EQ(listview::draw(snapshot, style),
            "-- step 4: add - 2 nodes --\n"
            "+-----+---+" +
                bar1 + "+     +-----+---+" + bar2 + "+\n" + "| ada | 7 | " + next +
                " | --> | bob | 9 | " + null + " | --> null\n" + "+-----+---+" + bar1 +
                "+     +-----+---+" + bar2 + "+\n" + at1 +
                std::string(width1 - at1.size() + 5, ' ') + at2 + "\n");
}

TEST(DrawingColour, MarksAreColouredAndStillWritten) {
  Item ada{"ada", 7, nullptr};
  Style style = ascii();
  style.colour = true;
  EXPECT_EQ(listview::draw(shot(&ada, {}), style),
            "-- step 1 - 1 node --\n"
            "\x1b[32m+-----+---+\x1b[0m\n"
            "\x1b[32m| ada | 7 |\x1b[0m --> null\n"
            "\x1b[32m+-----+---+\x1b[0m\n"
            "\x1b[32mnew\x1b[0m\n");
}

TEST(DrawingFields, UnsetSlotsAndUnsafeBytes) {
  Snapshot snapshot;
  snapshot.step = 1;
  snapshot.length = 1;
  snapshot.nodes = {{0x1000, 0, 0, {{"x"}, {"", false}, {"\x1b[2J"}}, {}}};
  snapshot.gapAt = 1;
  EXPECT_EQ(listview::draw(snapshot, ascii()),
            "-- step 1 - 1 node --\n"
            "+---+---+---------+\n"
            "| x | ? | \\x1B[2J | --> null\n"
            "+---+---+---------+\n");
  EXPECT_NE(listview::draw(snapshot, Style{}).find("│ x │ ░ │ \\x1B[2J │"), std::string::npos);
}

TEST(DisplayText, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", false, "plain text"},
      {"tab\there", true, "tab\\x09here"},
      {"del\x7f", true, "del\\x7F"},
      {"caf\xc3\xa9", true, "caf\xc3\xa9"},
      {"caf\xc3\xa9", false, "caf\\xC3\\xA9"},
      {"\xff", true, "\\xFF"},
      {"\xc0\xaf", true, "\\xC0\\xAF"},           // an overlong form
      {"\xed\xa0\x80", true, "\\xED\\xA0\\x80"},  // a surrogate
      {"\xe2\x82", true, "\\xE2\\x82"},           // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listview::displayText(c.bytes, c.utf8), c.shown) << c.bytes;
  }
}

// A long list of numbered items.
struct LongList {
  std::vector<Item> items;
  std::vector<std::string> names;
  explicit LongList(std::size_t count) : items(count), names(count) {
    for (std::size_t i = 0; i < count; ++i) {
      names[i] = "n" + std::to_string(i);
      items[i] =
          Item{names[i].c_str(), static_cast<int>(i), i + 1 < count ? &items[i + 1] : nullptr};
    }
  }
};

TEST(LongLists, AScreenfulShowsTheFirstAndLastNodesAndCountsTheRest) {
  const LongList list(10000);
  const Snapshot snapshot =
      shot(&list.items[0], {{"head", at(&list.items[0])}, {"mid", at(&list.items[5000])}});
  EXPECT_EQ(snapshot.length, 10000U);
  EXPECT_EQ(snapshot.nodes.size(), 2 * listview::keptNodes);
  EXPECT_EQ(snapshot.index.size(), 10000U);
  Style style = ascii();
  style.height = 24;
  const std::string drawing = listview::draw(snapshot, style);
  const std::vector<std::string> lines = linesOf(drawing);
  EXPECT_LE(lines.size(), 24U);
  EXPECT_EQ(lines[0], "-- step 1 - 10,000 nodes --");
  std::size_t boxes = 0;
  for (const std::string& line : lines) {
    for (std::size_t at = line.find("| n"); at != std::string::npos;
         at = line.find("| n", at + 1)) {
      ++boxes;
    }
  }
  EXPECT_NE(drawing.find("| n0 | 0 |"), std::string::npos);
  EXPECT_NE(drawing.find("| n9999 | 9999 | --> null"), std::string::npos);
  const std::string more = "... " + std::to_string(10000 - boxes).insert(1, ",") + " more ...";
  EXPECT_NE(drawing.find(more), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("mid (node 5,001)"), std::string::npos) << drawing;
}

TEST(LongLists, ChangesAmongTheLeftOutNodesAreStillFound) {
  LongList list(1000);
  const Snapshot before = shot(&list.items[0], {});
  list.items[499].next = &list.items[501];  // unlinks a node whose fields were not copied
  list.items[997].next = &list.items[999];  // and one whose fields were
  const Snapshot after = shot(&list.items[0], {}, &before);
  EXPECT_EQ(after.length, 998U);
  EXPECT_EQ(after.releasedUncopied, 1U);
  ASSERT_EQ(after.released.size(), 1U);
  EXPECT_EQ(after.released[0].fields[0].text, "n998");
  for (const listview::Node& node : after.nodes) {
    EXPECT_FALSE(node.marks.linked || node.marks.changed) << node.position;
    EXPECT_EQ(node.marks.rewired, node.address == at(&list.items[997])) << node.position;
  }
  // This node now stands among the copied last ones; its address was seen
  // before, so it is not new.
  EXPECT_EQ(after.nodes[listview::keptNodes].address, at(&list.items[935]));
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
