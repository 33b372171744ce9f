/*
 * Draws each snapshot on the terminal: openTerminalView asks once for the encoding and colour,
 * which every later draw reuses, while the size is asked afresh for each drawing.
 */
#include "terminal_view.h"

#include <algorithm>

#include "console.h"
#include "draw.h"

namespace listview {

namespace {

// Lines kept free below the drawing for the dialogue's next prompt.
constexpr int promptRoom = 4;
constexpr int fewestLines = 8;

bool utf8 = false;
bool colour = false;

}  // namespace

bool openTerminalView() {
  if (!console::openTerminalOutput()) {
    return false;
  }
  utf8 = console::terminalIsUtf8();
  colour = console::colourWanted();
  return true;
}

void drawOnTerminal(const Snapshot& snapshot, Detail detail) {
  const console::TerminalSize size = console::terminalSize();
  Style style;
  style.utf8 = utf8;
  style.colour = colour;
  style.width = static_cast<std::size_t>(size.columns);
  // A 24-row terminal leaves 20 lines; one of 10 rows would leave 6, so it gets 8.
  style.height = static_cast<std::size_t>(std::max(size.rows - promptRoom, fewestLines));
  style.detail = detail;
  console::writeTerminal("\n" + draw(snapshot, style));
}

}  // namespace listview
