// The SVG of a snapshot, for a recorded page or any other web page: the
// layout (layout.h) that the terminal drawing renders, drawn in shapes on
// the same grid of columns and lines, so that it shows the same boxes,
// fields, arrows, named links and marks. A pure function, tested in-process.
//
// The markup is stable, for readers and tests alike:
// - each node of the list that is drawn is a <g class="node"> whose <text>
//   elements are its fields in order (a slot never set is drawn as the
//   terminal draws it, with the class "unset");
// - each named link is a <g class="link" data-name="NAME"> above the node it
//   points at, or above null when it is null, or above the gap when it
//   points at a node left out; one pointing outside the list is a line of
//   its own;
// - what the step changed carries a class saying so: a node just linked has
//   "linked", the arrow from a node whose next changed "rewired", a named
//   link that moved "moved", a node whose fields changed "changed"; each
//   released node drawn is a <g class="released"> whose <text> elements are
//   its fields, struck out, after the text "released:". Every mark is also
//   written as a word.
// Long lists show their first and last nodes and a <g class="gap"> counting
// the ones left out between (and what the step did to them).
// Addresses (with Detail::addresses) are <text class="address"> elements
// outside the node groups. The step's own line (its number, caption and
// length) is left to the page.
// Each cell of the list (a node, the gap, null) stands in a
// <g class="cell"> with the arrow into it (its first child, a
// <path class="arrow">; where the list goes on in a row below, one
// connector from the box it leaves round to the cell), the links above it
// and its marks and addresses; what stands below the list (the released,
// the unreachable, the links that point outside) is a <g class="below">.
// Their data attributes say what svgScript needs to lay the drawing out
// again in a page, for the width it is shown at.
#pragma once

#include <cstddef>

#include "buffer.h"
#include "snapshot.h"

namespace listview {

// The columns and lines a drawing of the page is laid out in.
inline constexpr std::size_t svgColumns = 64;
inline constexpr std::size_t svgLines = 24;

// Appends the <svg> element for `snapshot`. Its arrows take their heads
// from the page's one appendArrowHeads, through svgStyle.
// A page's own number for the node at an address, the same from step to
// step while the node lives, so that what the page says of a node can name
// it in any drawing.
struct NodeNumbers {
  void* context;
  std::size_t (*of)(void* context, Address address);
};

// With `numbers`, each node's group carries its number (data-node="N"), for
// a page that draws the moves over it.
void drawSvg(Buffer& out, const Snapshot& snapshot, Detail detail,
             const NodeNumbers* numbers = nullptr);

// Appends the hidden <svg> that holds the arrow heads every drawing of the
// page points to, once, before the first drawing.
void appendArrowHeads(Buffer& out);

// Gives back the memory the layout of drawSvg keeps from step to step.
void releaseSvgLayout();

// The CSS rules that style what drawSvg draws, for the page's <style>.
// Its colours come from the page's custom properties --ink, --muted, --new,
// --rewired and --gone where it sets them.
const char* svgStyle();

// The script that lays a page's drawings out again for the width they are
// shown at (reflow.js), for the page's <script>: window.suiteReflow.
const char* svgScript();

// A legend of the marks the drawings write ("new", "relinked", "edited",
// "(moved)", "released:"), as HTML for the page beside its drawings, styled
// by svgStyle.
const char* svgLegend();

}  // namespace listview
