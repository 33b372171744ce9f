// Laying a snapshot out: each candidate box is measured once, when a count
// of shown nodes first needs it (each released item once); how many are
// shown is found by counting, from widths alone, the lines a count would
// take; the chosen cells are placed last. Every text goes once into the
// layout's text, every part into its lists. What fits is found in fit.h;
// the list's rows are list_rows.h's, the released row released_row.h's.
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "fit.h"
#include "list_rows.h"
#include "released_row.h"
#include "text.h"

namespace listview {
namespace {

using fit::asIs;
using fit::cut;
using fit::kReleasedIndent;
using fit::kUnreachableIndent;
using fit::largestFitting;
using fit::ListPlan;
using fit::Reach;
using fit::reachOf;
using fit::ReleasedPlan;
using fit::Space;
using fit::withCommas;

constexpr Glyphs kUnicode{"─", "│", "┌", "┐",  "└", "┘", "┬", "┴", "▶",
                          "↓", "…", "░", "──", "·", 1,   2,   1};
constexpr Glyphs kAscii{"-", "|",   "+", "+",  "+", "+", "+", "+", ">",
                        "v", "...", "?", "--", "-", 3,   2,   1};

// The first line: the step, its caption, the list's length. The caption
// gives way first when the width is short. At the program's end it is the
// caption alone, what the program never released, between two rules.
Placed headerOf(Layout& layout, const Snapshot& snapshot, const Space& space) {
  const Glyphs& glyphs = space.glyphs;
  if (snapshot.atExit) {
    std::string line;
    line.append(glyphs.rule).append(" ").append(snapshot.caption).append(" ").append(glyphs.rule);
    return cut(layout, line, space, space.geometry.width);
  }
  const std::string step = std::to_string(snapshot.step);
  const std::string length = withCommas(snapshot.length);
  const std::string_view nodes = snapshot.length == 1 ? " node " : " nodes ";
  const std::size_t width = space.geometry.width;
  // "── step 12" and " · 3 nodes ──", all of it ASCII but the glyphs.
  const std::size_t fixed = glyphs.ruleColumns + 6 + step.size() + 2 + glyphs.dotColumns +
                            length.size() + nodes.size() + glyphs.ruleColumns;
  std::string line;
  line.reserve(64 + snapshot.caption.size());
  line.append(glyphs.rule).append(" step ").append(step);
  std::size_t columns = fixed;
  bool fits = fixed <= width;
  if (!snapshot.caption.empty()) {
    const std::size_t room = width > fixed + 2 ? width - fixed - 2 : 0;
    line += ": ";
    if (room > glyphs.ellipsisColumns) {
      columns += 2 + appendSafeText(line, snapshot.caption, space.geometry.utf8, room,
                                    glyphs.ellipsis, glyphs.ellipsisColumns);
    } else {
      appendSafeText(line, snapshot.caption, space.geometry.utf8);
      fits = false;
    }
  }
  line.append(" ").append(glyphs.dot).append(" ").append(length).append(nodes).append(glyphs.rule);
  if (fits) {
    return asIs(layout, line, columns);
  }
  // The line is safe already: cutting it again changes nothing but its
  // length.
  return cut(layout, line, space, width);
}

}  // namespace

const Glyphs& glyphsFor(bool utf8) { return utf8 ? kUnicode : kAscii; }

std::string pointerText(Address address) {
  char buffer[64];
  // Written as the programs write a link, with %p; the address is only shown.
  std::snprintf(buffer, sizeof buffer, "%p",
                reinterpret_cast<void*>(address));  // NOLINT(performance-no-int-to-ptr)
  return buffer;
}

void layOut(const Snapshot& snapshot, const Geometry& geometry, Layout& layout) {
  layout.text.clear();
  layout.compartments.clear();
  layout.labels.clear();
  layout.marks.clear();
  layout.cells.clear();
  layout.rows.clear();
  layout.released.clear();
  layout.notes.clear();
  layout.releasedLabel = Placed{};
  layout.releasedLine = noLine;
  layout.unreachable.clear();
  layout.moveLines.clear();
  layout.unreachableLabel = Placed{};
  layout.unreachableLine = noLine;

  const std::size_t width = std::max<std::size_t>(geometry.width, 1);
  Geometry fitted = geometry;
  fitted.width = width;
  const Space space{fitted, glyphsFor(geometry.utf8),
                    width > arrowColumns + 4 ? width - arrowColumns : width};

  layout.header = headerOf(layout, snapshot, space);
  if (snapshot.atExit && snapshot.length == 0) {
    layout.lines = 1;  // everything released: the line says so
    layout.columns = layout.header.columns;
    return;
  }

  if (geometry.moves) {
    fit::placeMoves(layout, snapshot, space);
  }
  const std::size_t first = 1 + layout.moveLines.size();  // the line the rows begin on

  for (const NamedLink& link : snapshot.links) {
    if (link.target != 0 && link.position == noPosition) {
      std::string raw = link.name + " points outside the list";
      if (geometry.detail == Detail::addresses) {
        raw += std::string(", at ") + pointerText(link.target);
      }
      layout.notes.push_back(Note{cut(layout, raw, space, width), 0, &link});
    }
  }

  // No drawing shows more boxes than rows of three lines, each of boxes of
  // four columns and their arrows, hold; nor more released items than
  // lines of five columns each. Only those are measured.
  const std::size_t height = geometry.height;
  const std::size_t lineRoom = height > 1 ? height - 1 : 1;
  const std::size_t mostBoxes = std::max<std::size_t>(
      2, std::max<std::size_t>(1, lineRoom / 3) *
             std::max<std::size_t>(1, (width + arrowColumns) / (4 + arrowColumns)));
  const std::size_t mostReleased = std::max<std::size_t>(
      2, lineRoom *
             std::max<std::size_t>(1, width > kReleasedIndent ? (width - kReleasedIndent) / 5 : 1));
  const std::vector<Node>& nodes = snapshot.nodes;
  const Reach reach = reachOf(mostBoxes, nodes.size(), snapshot.gapAt, snapshot.length);
  std::vector<const Node*> candidates;
  candidates.reserve(reach.front + reach.back);
  for (std::size_t i = 0; i < reach.front; ++i) {
    candidates.push_back(&nodes[i]);
  }
  for (std::size_t i = nodes.size() - reach.back; i < nodes.size(); ++i) {
    candidates.push_back(&nodes[i]);
  }
  ListPlan list(layout, snapshot, std::move(candidates), reach.front, space);
  ReleasedPlan released(layout, {snapshot.released, snapshot.releasedGapAt, snapshot.releasedCount},
                        space, mostReleased, kReleasedIndent, layout.released);
  ReleasedPlan unreachable(
      layout, {snapshot.unreachable, snapshot.unreachable.size(), snapshot.unreachable.size()},
      space, mostReleased, kUnreachableIndent, layout.unreachable);

  // The list first, leaving the rows apart their fewest lines; then the
  // released row takes what is left, and the unreachable row what is left
  // after it.
  const std::size_t fixedLines = first + layout.notes.size();
  const std::size_t fewest = std::min<std::size_t>(2, list.candidates());
  const std::size_t fewestReleased = std::min<std::size_t>(2, released.copied());
  const std::size_t fewestUnreachable = std::min<std::size_t>(2, unreachable.copied());
  const std::size_t apartLeast =
      released.lines(fewestReleased) + unreachable.lines(fewestUnreachable);
  const auto left = [height](std::size_t used) { return height > used ? height - used : 0; };
  // A list short enough to be drawn whole is, when it fits: its part with
  // the gap may take more lines than all of it, as the gap's words can be
  // wider than the nodes they stand for.
  const std::size_t listBudget = left(fixedLines + apartLeast);
  const bool whole = list.candidates() == snapshot.length;
  const std::size_t shown =
      whole && list.lines(list.candidates()) <= listBudget
          ? list.candidates()
          : largestFitting(fewest, list.candidates(), listBudget,
                           [&list](std::size_t count) { return list.lines(count); });
  const std::size_t listLines = list.lines(shown);
  const std::size_t releasedShown =
      largestFitting(fewestReleased, released.copied(),
                     left(fixedLines + listLines + unreachable.lines(fewestUnreachable)),
                     [&released](std::size_t count) { return released.lines(count); });
  const std::size_t releasedLines = released.lines(releasedShown);
  const std::size_t unreachableShown = largestFitting(
      fewestUnreachable, unreachable.copied(), left(fixedLines + listLines + releasedLines),
      [&unreachable](std::size_t count) { return unreachable.lines(count); });

  list.rows(shown, first);
  std::size_t line = first + listLines;
  if (released.any()) {
    layout.releasedLine = line;
    layout.releasedLabel = cut(layout, "released:", space, width);
    released.items(releasedShown, line);
    line += releasedLines;
  }
  if (unreachable.any()) {
    layout.unreachableLine = line;
    layout.unreachableLabel = cut(layout, "unreachable:", space, width);
    unreachable.items(unreachableShown, line);
    line += unreachable.lines(unreachableShown);
  }
  for (Note& note : layout.notes) {
    note.line = line++;
  }
  layout.lines = line;
  layout.columns = layout.header.columns;
  for (const Placed& move : layout.moveLines) {
    layout.columns = std::max(layout.columns, move.columns);
  }
  for (const Cell& cell : layout.cells) {
    layout.columns = std::max(layout.columns, cell.column + cell.columns);
  }
  for (const auto* row : {&layout.released, &layout.unreachable}) {
    for (const ReleasedItem& item : *row) {
      layout.columns = std::max(layout.columns, item.column + item.columns);
    }
  }
  for (const Note& note : layout.notes) {
    layout.columns = std::max(layout.columns, note.text.columns);
  }
}

}  // namespace listview
