#include "terminal_view.h"

#include <algorithm>
#include <cstdio>

#include "console.h"
#include "draw.h"

namespace listview {

namespace {

// Lines kept free below the drawing for the dialogue's next prompt.
constexpr int promptRoom = 4;
constexpr int fewestLines = 8;

bool utf8 = false;
bool colour = false;
const char* programName = "";
Detail shownDetail = Detail::fields;
bool shownMoves = false;

// Says once, below the dialogue, that no more steps will be drawn. Builds
// its line on the stack: there is no memory to build it with.
void viewOutOfMemory() {
  char text[256];
  std::snprintf(text, sizeof text, "\n%s: --show stops: no memory is left to draw the list.\n",
                programName);
  console::writeTerminal(text);
}

}  // namespace

bool openTerminalView(const char* program, Detail detail, bool moves) {
  programName = program;
  shownDetail = detail;
  shownMoves = moves;
  if (!console::openTerminalOutput()) {
    return false;
  }
  utf8 = console::terminalIsUtf8();
  colour = console::colourWanted();
  return true;
}

void drawOnTerminal(const Snapshot& snapshot) {
  const console::TerminalSize size = console::terminalSize();
  Style style;
  style.utf8 = utf8;
  style.colour = colour;
  style.width = static_cast<std::size_t>(size.columns);
  style.height = static_cast<std::size_t>(std::max(size.rows - promptRoom, fewestLines));
  style.detail = shownDetail;
  style.moves = shownMoves;
  std::string text = "\n";
  text += draw(snapshot, style);
  console::writeTerminal(text);
}

Consumer terminalViewConsumer() {
  return Consumer{drawOnTerminal, releaseLayouts, viewOutOfMemory};
}

}  // namespace listview
