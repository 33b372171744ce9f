// The moves of a step on the recorded page (--record=moves): the moves as
// the terminal writes them, the first and last of a long walk, for a reader
// without scripts; every move as data, for the page's script, which shows
// them one by one over the drawing, beside the operation's source; and the
// program's sources, once, in the page's head.
//
// The markup, for tests and readers alike:
// - each move shown is an <li class="move" data-line="N"> (N the line of
//   its statement), its code in a <span class="code">, where its names
//   point in a <span class="where">, and an <svg class="cursors"> holding a
//   <g class="cursor" data-name="NAME" data-at="P"> for each (P the place in
//   the list of the node it points at, empty for null or a node out of it);
// - the moves left out between are an <li class="more">;
// - every move is in the step's <script type="application/json"
//   class="moves">, which the page's script reads (page.js).
#pragma once

#include "buffer.h"
#include "snapshot.h"

namespace listview {

// Appends the program's sources, each line a <span class="code"
// data-line="N">, in a <template id="sources">.
void appendSources(Buffer& out);

// Appends the moves of `snapshot`, when it has any.
void appendMoves(Buffer& out, const Snapshot& snapshot);

}  // namespace listview
