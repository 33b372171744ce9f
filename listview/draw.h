// Drawing a snapshot as text for a terminal: a pure function, so that what a
// person sees is tested in-process, byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "snapshot.h"

namespace listview {

struct Style {
  bool utf8 = true;         // box-drawing characters and arrows; plain ASCII otherwise
  bool colour = false;      // ANSI colours on the change marks (the text marks stay)
  std::size_t width = 80;   // columns: rows of boxes wrap to fit
  std::size_t height = 24;  // lines the drawing may take: a longer list is elided
  Detail detail = Detail::fields;
};

// The whole drawing, each line ended by "\n":
// - a rule naming the step, its caption and the list's length;
// - rows of boxes, one compartment per field (and, with addresses, one for
//   next), joined by arrows and ended by null; each named link written
//   above the node it points at (a null one above null); under a box, what
//   the step did to it: "new", "relinked" (its next changed), "edited";
// - a moved named link is written "name (moved)";
// - a line for the nodes the step released, and one for a named link that
//   points outside the list.
// With addresses, each box is followed by "at <address>".
// Field texts are made safe to write: control bytes, and bytes that are not
// UTF-8 (or not ASCII, without utf8), are written as \xNN.
std::string draw(const Snapshot& snapshot, const Style& style);

// An address as %p writes it.
std::string pointerText(Address address);

// `bytes` made safe to write on a terminal, as draw writes field texts.
std::string displayText(std::string_view bytes, bool utf8);

}  // namespace listview
