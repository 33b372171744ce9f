// What the command line asks of the list view, and switching it on.
#pragma once

#include "snapshot.h"

namespace listview {

struct Settings {
  bool show = false;  // --show: draw each step on the terminal
  Detail detail = Detail::fields;
  bool moves = false;  // --show=moves: each step's moves above its drawing
  // --record FILE.html or --record=addresses FILE.html: keep the session as
  // a page that replays it (null: not asked for), with its own detail.
  const char* record = nullptr;
  Detail recordDetail = Detail::fields;
  bool recordMoves = false;  // --record=moves: each step's moves on the page
};

// Switches on the consumers `settings` asks for; `program` names the
// program in what they say. The terminal view is switched on only when
// there is a terminal to draw on. Returns false when the page cannot be
// recorded (said on standard error): the program is then to end, with
// status 2.
[[nodiscard]] bool switchOn(const Settings& settings, const char* program);

// Whether an output switched on could not be written whole (a page whose
// writing failed), so that the program ends as when its standard output
// cannot be written.
[[nodiscard]] bool outputFailed();

}  // namespace listview
