// What a dialogue test shows when it fails, the trimming of very long
// output, and the counting of a text in it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dialogue {

struct Run;
struct Outcome;

// Escapes control and non-ASCII bytes (\n, \r, \t, \xNN) so that a
// difference in white space is visible in a failure message.
std::string escape(std::string_view text);

// A readable account of a run, for failure messages: how it ended, the last
// input and keys sent, and the escaped output.
std::string describe(const Run& run, const Outcome& outcome);

// For a run that keeps only the tail of its output: once `text` holds
// twice `tail` bytes, drops all but the last `tail` (0: keeps all).
void keepTail(std::string& text, std::size_t tail);

// How many times `part` stands in `text`, none overlapping another.
std::size_t occurrences(std::string_view text, std::string_view part);

}  // namespace dialogue
