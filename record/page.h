// The recorded page: one HTML file, its style and script inline, that
// replays a session step by step. Pure functions, tested in-process.
//
// The page is written in parts, each added to the end of the file as the
// session goes: the head, one <section class="step"> per step (the dialogue
// since the step before, then the list drawn as SVG), and, when the session
// ends, the end (the dialogue after the last step). The page is valid
// after each part, and when the file is cut short anywhere after the head:
// a part shows only once it is whole (its last element is class "whole"),
// and without the end the page says that the record stops there. With
// scripts, Previous and Next (and the arrow keys) move through the steps and
// the dialogue so far stays above the current step; without scripts every
// step shows, the last one included; printed, each step takes a page.
#pragma once

#include <cstddef>

#include "buffer.h"
#include "moves_html.h"
#include "snapshot.h"

namespace listview {

// Appends the page's head, up to where the steps begin; with `moves`, the
// buttons that go from move to move and the program's sources for the code
// beside them (moves_html.h).
void appendPageHead(Buffer& out, const char* program, bool moves = false);

// Appends the section of step `number` (from 1): `dialogue` is the dialogue
// since the step before, already HTML (see appendTyped and appendKey).
// Returns the offset in `out` at which the dialogue's copy begins.
// With `numbering`, the step's moves go with it, its nodes numbered by it
// (moves_html.h).
std::size_t appendStep(Buffer& out, std::size_t number, const Snapshot& snapshot, Detail detail,
                       const Buffer& dialogue, NodeNumbering* numbering = nullptr);

// Appends the end of the page: `dialogue` is what followed the last step;
// `finished` says whether the session ended, or goes on after this;
// `atExit`, empty or made by appendAtExit, is the last drawing.
void appendPageEnd(Buffer& out, const Buffer& dialogue, bool finished,
                   const Buffer& atExit = Buffer{});

// Appends the drawing of what the program never released (a snapshot with
// atExit set), with its line, for the page's end.
void appendAtExit(Buffer& out, const Snapshot& snapshot, Detail detail);

// Appends a line the person typed (without its line end), marked as typed.
void appendTyped(Buffer& out, const char* bytes, std::size_t count);

// Appends a typed line with no text yet, and returns the offset in `out` at
// which its text goes.
std::size_t appendTypedSlot(Buffer& out);

// Appends a key pressed at a key wait, marked as a key.
void appendKey(Buffer& out, unsigned char key);

}  // namespace listview
