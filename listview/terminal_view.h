// The consumer of --show: draws each step on the controlling terminal.
#pragma once

#include "view.h"

namespace listview {

// Opens the terminal for drawing; false (and nothing is drawn) when the
// process has no controlling terminal.
[[nodiscard]] bool openTerminalView();

// Draws one step below what the dialogue has written so far.
void drawOnTerminal(const Snapshot& snapshot, Detail detail);

}  // namespace listview
