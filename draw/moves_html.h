// The moves of a step on a page, the recorded one (--record=moves) and the
// web page's list pane (--show=moves) alike: the moves as the terminal
// writes them, the first and last of a long walk, for a reader without
// scripts; every move as data, for the page's script (moves.js), which shows
// them one by one over the drawing, beside the operation's source; and the
// program's sources, once for the page.
//
// The markup, for tests and readers alike:
// - each move shown is an <li class="move" data-line="N"> (N the line of
//   its statement), its code in a <span class="code">, where its names
//   point in a <span class="where">, and an <svg class="cursors"> holding a
//   <g class="cursor" data-name="NAME" data-node="K"> for each (K the
//   page's number of the node it points at, empty for null);
// - every node of the drawings carries its number too (data-node), the
//   same from step to step while the node lives;
// - the moves left out between are an <li class="more">;
// - every move is in the step's <script type="application/json"
//   class="moves">, which the page's script reads.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "buffer.h"
#include "snapshot.h"
#include "svg.h"

namespace listview {

// The page's numbers for the nodes it has drawn or named, and the first
// field it last gave for each.
struct NodeNumbering {
  std::unordered_map<Address, std::size_t> numbers;
  std::unordered_map<std::size_t, std::string> labels;
  std::size_t next = 0;
  std::vector<Address> released;  // by the step last numbered
};

// Brings `numbering` up to the step of `snapshot` before it is drawn: a
// node the step before released loses its number (this step's keep theirs
// while it is drawn), and so does one the step just linked or made at an
// address that had one, which is a new node.
void renumber(NodeNumbering& numbering, const Snapshot& snapshot);

// What drawSvg numbers the nodes with.
NodeNumbers numbersOf(NodeNumbering& numbering);

// Appends the program's sources, each line a <span class="code"
// data-line="N">, in a <template id="sources">.
void appendSources(Buffer& out);

// Appends the moves of `snapshot`, when it has any, its nodes numbered by
// `numbering`.
void appendMoves(Buffer& out, const Snapshot& snapshot, NodeNumbering& numbering);

// The style and the script of a page that shows moves: moves.css and
// moves.js.
const char* movesStyle();
const char* movesScript();

}  // namespace listview
