// Drawing a snapshot as SVG for a recorded page: a pure function, tested
// in-process, that draws what the terminal view draws.
//
// The markup is stable, for readers and tests alike:
// - each node of the list is a <g class="node"> whose <text> elements are
//   its fields in order (an unset slot is "(unset)", with class "unset");
// - each named link is a <g class="link" data-name="NAME"> above the node it
//   points at, or above the null that ends the list when it is null;
// - what the step changed carries a class saying so: a node just linked has
//   "linked", the arrow of a node whose next changed "rewired", a named link
//   that moved "moved", a node whose fields changed "changed", and each node
//   the step released is drawn struck out beside the list as a
//   <g class="released">; every mark is also written as a word.
// Long lists show their first and last nodes and a <g class="gap"> counting
// the ones left out between.
#pragma once

#include <cstddef>

#include "buffer.h"
#include "snapshot.h"

namespace listview {

// Appends the <svg> element for `snapshot`. `id` makes the ids inside it
// unique in the page (the step's number will do).
void drawSvg(Buffer& out, const Snapshot& snapshot, Detail detail, std::size_t id);

// The nodes of each end of a long list that the drawing keeps.
inline constexpr std::size_t svgEndNodes = 8;

}  // namespace listview
