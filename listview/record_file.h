// The file a recording keeps its page in. One backend per platform:
// record_file_posix.cpp and record_file_windows.cpp.
#pragma once

#include <cstddef>

namespace listview {

// One piece of a file's contents.
struct Piece {
  const char* data;
  std::size_t size;
};

// Writes the pieces, in order, to a new temporary file beside `path` and
// renames it over `path`, so that `path` is always either what it was or
// the whole new contents. Returns 0, or the error number of the failure
// (the temporary file is then removed).
[[nodiscard]] int replaceFile(const char* path, const Piece* pieces, std::size_t count);

}  // namespace listview
