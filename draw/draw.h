// The terminal drawing of a snapshot: its layout (layout.h) written as
// lines of text. A pure function, so that what a person sees is tested
// in-process, byte for byte.
#pragma once

#include <cstddef>
#include <string>

#include "layout.h"
#include "snapshot.h"

namespace listview {

struct Style {
  bool utf8 = true;         // box-drawing characters and arrows; plain ASCII otherwise
  bool colour = false;      // ANSI colours on what the step changed (the words stay)
  std::size_t width = 80;   // columns: no line is wider
  std::size_t height = 24;  // lines the drawing may take: a longer list is elided
  Detail detail = Detail::fields;
  bool moves = false;  // each move of the step, a line each, over the list
};

// The drawing of `layout`, each line ended by "\n". Colour codes take no
// column; every line fits the width.
std::string drawLayout(const Layout& layout, const Style& style);

// Lays `snapshot` out for `style` and draws it.
std::string draw(const Snapshot& snapshot, const Style& style);

// Gives back the memory the layouts of draw and drawSvg (svg.h) keep from
// one step to the next, once no more drawings come: the end of a program
// may skip the destructors that would.
void releaseLayouts();

}  // namespace listview
