// Every call a program's module makes into the web page, in one place. The
// page gives each module its terminal as Module.terminal (browser/module.js
// lists what it offers); these are the calls the console library's, the
// recording's and --show's browser files make on it. A call that waits
// yields to the browser until the page settles it (Asyncify). Built only
// for the browser.
#pragma once

#include <cstddef>

namespace host {

// --- Standard input: the lines typed on the page ---------------------------

// Whether bytes typed for standard input wait to be read.
bool typedPending();

// Returns once something is typed, or the input is ended (Ctrl-D).
void waitTyped();

// Forgets everything typed and not yet read, lines and keys alike, as a
// terminal's flush does.
void dropTyped();

// --- The terminal: keys pressed on the page, and what is written on it -----

// Takes up to `count` bytes of the keys pressed and not yet read into
// `into`; returns how many.
int takeKeys(unsigned char* into, int count);

// Returns once a key has been pressed.
void waitKey();

// Shows `bytes` in the pane, beside standard output and no part of it.
void writeTerminal(const char* bytes, int count);

// --- The session's page, kept by the web page for "Save session" -----------

// The page begins with these bytes, then goes on with each part added.
void recordStarts(const char* bytes, std::size_t size);
void recordAdds(const char* bytes, std::size_t size);

// What the parts written so far lack to be the whole page of the session
// now, asked for by the web page while the program runs.
void sessionSoFar(const char* bytes, std::size_t size);

// --- --show: each step's drawing beside the dialogue ------------------------

// The style of the drawings, and the hidden <svg> of the arrow heads they
// point to.
void drawingStyle(const char* css, const char* heads, std::size_t headsSize);

// With moves (--show=moves): their style, and the program's sources as the
// <template> the moves' script reads them from (moves_html.h), once a run.
void movesStyle(const char* css, const char* sources, std::size_t sourcesSize);

// The list drawn after a step, its caption and its length, and with moves
// their markup (empty without).
void step(const char* svg, std::size_t size, const char* caption, std::size_t captionSize,
          std::size_t nodes, const char* moves, std::size_t movesSize);

// The last drawing, when the program ends: what it never released, and the
// line that says so.
void atExit(const char* svg, std::size_t size, const char* caption, std::size_t captionSize);

// No more steps will be drawn: memory ran out.
void drawingStops();

}  // namespace host
