// The recorded page in-process: the SVG of a snapshot read back as XML, the
// escaping of hostile texts, the parts of the page, and running out of memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "buffer.h"
#include "console.h"
#include "dialogue.h"
#include "inprocess.h"
#include "page.h"
#include "recorded_page.h"
#include "svg.h"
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
  listview::drawSvg(out, snapshot, detail, 1);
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
  EXPECT_EQ(all(svg, "text", "released").at(0)->text, "released");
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
  ASSERT_EQ(nodes.size(), 2 * listview::svgEndNodes);
  EXPECT_EQ(texts(*nodes.front())[0], "0");
  EXPECT_EQ(texts(*nodes[listview::svgEndNodes - 1])[0], "7");
  EXPECT_EQ(texts(*nodes[listview::svgEndNodes])[0], "9992");
  EXPECT_EQ(texts(*nodes.back())[0], "9999");
  ASSERT_EQ(all(svg, "g", "gap").size(), 1U);
  EXPECT_EQ(all(svg, "g", "gap")[0]->text, "\u2026 9,984 more \u2026");
  EXPECT_EQ(all(svg, "g", "link").size(), 2U);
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
  EXPECT_EQ(fields[1]->text, "(unset)");
}

// Hostile texts come out as the same text, never as markup.
TEST(RecordEscaping, HostileTextsStayText) {
  struct Case {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"a&b\"c'd>", "a&b\"c'd>"},
      {"</text></g><g class=\"node\">", "</text></g><g class=\"node\">"},
      {"caf\xC3\xA9 \xE2\x86\x92", "caf\xC3\xA9 \xE2\x86\x92"},  // UTF-8 kept
      {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD("},          // invalid bytes: U+FFFD
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // no surrogates
      {"bell\x07"
       "esc\x1b[31m",
       "bell\xE2\x90\x87"
       "esc\xE2\x90\x9B[31m"},  // control pictures
  };
  for (const Case& c : cases) {
    Snapshot s;
    s.length = 1;
    s.nodes = {node(0x1000, 0, 0, {c.raw})};
    s.gapAt = 1;
    s.links = {{c.raw, 0x1000, 0, false}};
    const std::string xml = svgOf(s);
    EXPECT_EQ(xml.find("<script"), std::string::npos) << xml;
    const Element svg = parseSvg(xml);
    const auto nodes = all(svg, "g", "node");
    ASSERT_EQ(nodes.size(), 1U) << xml;
    EXPECT_EQ(texts(*nodes[0]), std::vector<std::string>{c.shown});
    ASSERT_EQ(all(svg, "g", "link").size(), 1U);
    EXPECT_EQ(all(svg, "g", "link")[0]->attributes.at("data-name"), c.shown);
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

TEST(RecordPage, OneSectionPerStepAndTheDialogueAfterTheLast) {
  Buffer page;
  Buffer dialogue;
  listview::append(dialogue, "Enter in name -- ");
  listview::appendPageHead(page, "name<book>", 2);
  listview::appendStep(page, 1, threeNodes(), Detail::fields, dialogue);
  listview::appendStep(page, 2, threeNodes(), Detail::fields, dialogue);
  listview::appendPageEnd(page, dialogue, true);
  const std::string html = toString(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0U);
  EXPECT_NE(html.find("<title>name&lt;book&gt;: a recorded session</title>"), std::string::npos);
  std::size_t sections = 0;
  for (std::size_t at = html.find("<section class=\"step\""); at != std::string::npos;
       at = html.find("<section class=\"step\"", at + 1)) {
    ++sections;
  }
  EXPECT_EQ(sections, 2U);
  EXPECT_NE(html.find("id=\"step-2\""), std::string::npos);
  EXPECT_NE(html.find("<section class=\"end\">"), std::string::npos);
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
TEST(RecordSession, RunningOutOfMemoryLeavesAWholePage) {
  if (!dialogue::canPreloadAllocator()) {
    GTEST_SKIP() << "the preloaded allocator cannot run in this build";
  }
  for (long refused = 1; refused <= 40; refused += 3) {
    SCOPED_TRACE("the last " + std::to_string(refused) + " allocations refused");
    ScratchFolder folder;
    const std::string page = folder.path + "/names.html";
    long total = 0;
    const dialogue::Outcome outcome = dialogue::runRefusingLast(
        namebookRun(page, "1\nAl 1\n5\nBo 2\n3\n2\nAl\n1\nCy 3\n0\n"), refused, total);
    EXPECT_FALSE(outcome.timedOut);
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
      {file + "/page.html", "Not a directory"},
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

TEST(RecordCommandLine, TakesAFileNameAndItsOwnDetail) {
  const struct {
    std::vector<const char*> args;
    const char* record;
    Detail detail;
    bool show;
    std::string error;
  } cases[] = {
      {{"--record", "a.html"}, "a.html", Detail::fields, false, ""},
      {{"--record=addresses", "a.html"}, "a.html", Detail::addresses, false, ""},
      {{"--show", "--record", "--b.html"}, "--b.html", Detail::fields, true, ""},
      {{"--record"}, nullptr, Detail::fields, false, "option '--record' needs a file name"},
      {{"--record=addresses"},
       nullptr,
       Detail::fields,
       false,
       "option '--record=addresses' needs a file name"},
      {{"--record=a.html"}, nullptr, Detail::fields, false, "unknown option '--record=a.html'"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const listview::CommandLine line =
        listview::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.request,
              c.error.empty() ? listview::Request::run : listview::Request::usageError);
    if (c.error.empty()) {
      EXPECT_STREQ(line.settings.record, c.record);
      EXPECT_EQ(line.settings.recordDetail, c.detail);
      EXPECT_EQ(line.settings.show, c.show);
    }
  }
}

}  // namespace

namespace {

// The programs that have no sample session in the README record the same
// steps as the terminal view draws, and tracechain's output stays the same
// (nodewalk's holds addresses, which differ from run to run).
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
  }
}

}  // namespace

namespace {

TEST(RecordSession, AWriteThatFailsLaterIsSaidOnceOnTheTerminal) {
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
  // The folder goes away: no later page can be written.
  ASSERT_EQ(unlink(page.c_str()), 0);
  ASSERT_EQ(rmdir(inner.c_str()), 0);
  session.send("1\nBo 2\n1\nCy 3\n3\n0\n");
  session.closeInput();
  const dialogue::Outcome outcome = session.finish();
  EXPECT_EQ(outcome.status, 0) << dialogue::describe(run, outcome);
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
}

}  // namespace

namespace {

// Output that cannot be written is said at the end as without --record,
// reason included, and the page is still whole.
TEST(RecordSession, AStandardOutputThatFailsIsReportedAsWithout) {
  ScratchFolder folder;
  const std::string input = folder.path + "/input.txt";
  std::FILE* file = std::fopen(input.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("1\nann 7\n3\n0\n", file);
  std::fclose(file);
  const std::string page = folder.path + "/names.html";
  for (const std::string& options : {std::string(), " --record " + page}) {
    SCOPED_TRACE("options:" + options);
    const std::string errors = folder.path + "/errors.txt";
    std::string command = SUITE_BIN_DIR "/namebook";
    command += options;
    command += " < ";
    command += input;
    command += " > /dev/full 2> ";
    command += errors;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), console::failureStatus);
    char text[256] = {};
    std::FILE* said = std::fopen(errors.c_str(), "r");
    ASSERT_NE(said, nullptr);
    const std::size_t length = std::fread(text, 1, sizeof text - 1, said);
    std::fclose(said);
    EXPECT_EQ(std::string(text, length), "Output error: No space left on device\n");
  }
  EXPECT_TRUE(readRecordedPage(page).complete);
}

}  // namespace
