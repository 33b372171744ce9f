// Fitting a drawing to the space it has, the arithmetic every part of the
// layout shares: the space and its glyphs, texts made safe and cut to a
// width, a node's box measured once, and how many nodes of a long run to
// show, found by counting lines from widths alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "layout.h"

namespace listview::fit {

// The space a drawing has, and what follows from it.
struct Space {
  const Geometry& geometry;
  const Glyphs& glyphs;
  std::size_t cell;  // the widest a cell may be: room for the arrow before it
};

// The labels of the rows apart from the list.
constexpr std::size_t kReleasedIndent = 9;      // "released:"
constexpr std::size_t kUnreachableIndent = 12;  // "unreachable:"

std::string withCommas(std::size_t count);

// The columns of withCommas(count), counted without writing it.
std::size_t commaColumns(std::size_t count);

// Appends to the layout's text: the safe form of `bytes`, cut to `columns`
// with the ellipsis.
Placed cut(Layout& layout, std::string_view bytes, const Space& space, std::size_t columns,
           Tone tone = Tone::plain);

// Appends a text that is safe as it is, `columns` wide.
Placed asIs(Layout& layout, std::string_view text, std::size_t columns, Tone tone = Tone::plain);

// A box's compartments (or a released item's): the fields, and next with
// addresses, each cut so that the whole fits `limit` columns; the widest
// give way first. Appends them to the layout's compartments; returns them
// and the box's width.
std::pair<Stretch, std::size_t> fitCompartments(Layout& layout, std::span<const Field> fields,
                                                Address nextAddress, const Space& space,
                                                std::size_t limit);

// A candidate node, measured once: its parts in the layout's lists.
struct Measured {
  const Node* node = nullptr;  // null: not measured yet
  bool changed = false;        // its texts, read to measure it, changed at this step
  Stretch compartments;
  std::size_t box = 0;
  Stretch marks;
  std::size_t marksColumns = 0;
  Placed address;
};

Measured measureNode(Layout& layout, const Snapshot& snapshot, const Node& node,
                     const Space& space);

// Which nodes of a run (the list, or the released ones) a choice shows:
// the first `front` and the last `back` of the copied ones.
struct Choice {
  std::size_t front = 0;
  std::size_t back = 0;
  std::size_t hidden = 0;  // the nodes between them, left out
};

// Shows `shown` of the `copied` nodes of a run of `length`, whose copies
// have a gap at `gapAt` when some were not copied: as many of each end,
// the front taking the odd one.
Choice choose(std::size_t shown, std::size_t copied, std::size_t gapAt, std::size_t length);

// The copies worth measuring when no drawing can show more than `most` of
// a run: the first `front` and the last `back`, all of them when they are
// few enough.
struct Reach {
  std::size_t front = 0;
  std::size_t back = 0;
};

Reach reachOf(std::size_t most, std::size_t copied, std::size_t gapAt, std::size_t length);

// The moves shown of a long walk, on the terminal and on a page alike:
// this many of each end, and a line that counts those between.
constexpr std::size_t kMovesShown = 3;

// Whether move `index` of a step's `count` is shown.
bool moveShown(std::size_t index, std::size_t count);

// The line that counts the `count` moves left out: "… 1,000 more moves …".
std::string movesLeftOut(std::size_t count, std::string_view ellipsis);

// The line of code a move shows, without its indent; empty where the build
// did not embed its file.
std::string_view codeOf(const Move& move);

// Appends where one name of a move points, its node's first field in its
// safe form: "prev → Al", "next → null", "ptr → Bo (released)".
void appendTarget(std::string& line, const Snapshot& snapshot, const MoveTarget& target,
                  std::string_view arrow, bool utf8);

// Puts a line for each move of the step into the layout's moveLines (the
// first and last of a long walk, and one that counts those between).
void placeMoves(Layout& layout, const Snapshot& snapshot, const Space& space);

// The largest count from `fewest` to `most` whose lines fit `budget`,
// counting lines with `lines`, which grow with the count; `fewest` when
// none fits. The counts tried double until one does not fit, and the
// answer is then found between the last two: so a short screen never asks
// for the measures of more boxes than twice what it shows.
template <typename Lines>
std::size_t largestFitting(std::size_t fewest, std::size_t most, std::size_t budget,
                           const Lines& lines) {
  if (most <= fewest || lines(fewest) > budget) {
    return std::min(fewest, most);
  }
  std::size_t fits = fewest;  // known to fit
  std::size_t fails = 0;      // known not to fit, once set
  for (std::size_t next = std::max<std::size_t>(2 * fewest, fewest + 1);; next *= 2) {
    next = std::min(next, most);
    if (lines(next) <= budget) {
      fits = next;
      if (next == most) {
        return most;
      }
    } else {
      fails = next;
      break;
    }
  }
  while (fails - fits > 1) {
    const std::size_t middle = fits + (fails - fits) / 2;
    if (lines(middle) <= budget) {
      fits = middle;
    } else {
      fails = middle;
    }
  }
  return fits;
}

}  // namespace listview::fit
