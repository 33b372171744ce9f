// The program's own source files, embedded by the build (cmake/Embed.cmake's
// suite_program_sources), so that a move shows the line of code that made
// it as it stands in the file that was built.
#pragma once

#include <cstddef>
#include <string_view>

namespace listview {

struct SourceFile {
  const char* path;  // from the top of the source tree: "namebook/name_list.cpp"
  const char* text;
};

// Makes `files` known; they must outlive the program's run (the build's
// literals do). A later call adds to the ones before.
void addSources(const SourceFile* files, std::size_t count);

// The files made known so far, in the order they were.
std::size_t sourceCount();
const SourceFile& sourceAt(std::size_t index);

// The source of `file`, a path as the compiler named it (__FILE__, which
// ends with a known file's path), or null when none is known.
const SourceFile* sourceOf(const char* file);

// How many lines `source` has.
int lineCount(const SourceFile& source);

// Line `line` of `source` (from 1), without its line end; empty past its end.
std::string_view lineOf(const SourceFile& source, int line);

// The line a move marked at `line` shows: the nearest line above it that is
// code, neither blank, nor a comment, nor another mark. 0 when there is none.
int statementBefore(const SourceFile& source, int line);

// The lines of the function that holds `line`: from the line its
// definition starts on to the line of its closing brace, as this suite's
// code is formatted (both at the start of a line). {0, 0} when none is found.
struct Lines {
  int first = 0;
  int last = 0;
};
Lines functionAround(const SourceFile& source, int line);

}  // namespace listview
