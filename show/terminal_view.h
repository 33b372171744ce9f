// The consumer of --show: draws each step on the controlling terminal.
#pragma once

#include "consumer.h"
#include "snapshot.h"

namespace listview {

// Opens the terminal for drawing each step with `detail`, and with its
// moves over it when `moves` is set; false (and nothing is drawn) when the
// process has no controlling terminal. `program` names it when the view has
// to stop.
[[nodiscard]] bool openTerminalView(const char* program, Detail detail, bool moves);

// Draws one step below what the dialogue has written so far.
void drawOnTerminal(const Snapshot& snapshot);

// The consumer of --show: drawOnTerminal, and when memory runs out a line
// on the terminal saying that the view stops.
Consumer terminalViewConsumer();

}  // namespace listview
