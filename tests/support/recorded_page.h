// Reads a page written by --record back, for the tests of recorded sessions.
#pragma once

#include <string>
#include <vector>

namespace support {

// A move of a step as the page shows it (--record=moves): an
// <li class="move">, or the <li class="more"> that stands for the moves a
// long walk leaves out between its first and last (then only `more` and
// `where`, the item's text, are set).
struct PageMove {
  std::string file;                // its statement's file, from the step's data
  int line = 0;                    // data-line
  std::string code;                // the <span class="code">, references resolved
  std::string where;               // the <span class="where">
  std::vector<std::string> names;  // each <g class="cursor">'s data-name
  bool more = false;
};

// The moves of one step: the items shown, and every move, in order, from
// the step's data (<script class="moves">), its code left empty.
struct PageStepMoves {
  std::vector<PageMove> shown;
  std::vector<PageMove> all;
};

// A page is written in parts, each shown only once it is whole: the head,
// one section per step, and the end when the session ended.
struct RecordedPage {
  bool found = false;                 // the file exists
  bool complete = false;              // the head and every part after it are whole
  bool cut = false;                   // the last part is cut short (a browser does not show it)
  bool finished = false;              // the page's end is there and says the session ended
  std::size_t steps = 0;              // whole <section class="step"> parts
  std::size_t svgs = 0;               // <svg> elements in them
  std::vector<std::string> captions;  // each whole step's heading, as written
  // The line over the end's last drawing, what the program never released
  // ("at exit: ..."), and whether the drawing is there; empty without one.
  std::string atExit;
  bool atExitDrawn = false;
  // All the dialogue of the whole parts in order, in the notation of the
  // sample sessions (docs/programs.md): "{line}" for a line typed (with its
  // line break after it) and "‹k›" for a key, references resolved.
  std::string dialogue;
  std::vector<PageStepMoves> moves;  // each whole step's, in order; none without =moves
  std::string html;                  // the page itself
};

RecordedPage readRecordedPage(const std::string& path);

// A new empty folder under the temporary folder, removed with all it holds
// when the object goes.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::vector<std::string> files() const;  // the names in it, sorted
  std::string path;
};

}  // namespace support
