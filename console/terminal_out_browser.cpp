// Drawing on the terminal, in the browser: the page has no text screen to
// draw the list on. It draws the list itself, beside the dialogue, as the
// recorded page's SVG (web/page_view.cpp), so the terminal view stays off.
#include "console.h"

namespace console {

bool openTerminalOutput() { return false; }

TerminalSize terminalSize() { return TerminalSize{}; }

bool terminalIsUtf8() { return true; }

bool colourWanted() { return false; }

bool writeTerminal(std::string_view /*bytes*/) { return false; }

}  // namespace console
