// The file a recording keeps its page in, written as the session goes: made
// whole with its head, then added to, one part at a time. One backend per
// platform: record_file_posix.cpp, record_file_windows.cpp and
// record_file_browser.cpp.
#pragma once

#include <cstddef>

namespace listview {

// Why the page could not be made or added to: an error number, or, for a
// path refused for what it names, the reason in words.
struct PageError {
  int error = 0;
  const char* refusal = nullptr;
};

// Makes the page at `path`, holding `head`: refuses a path that names
// something other than a regular file (a folder, a device, a FIFO, a socket)
// or the file standard input reads, creating nothing; follows a symbolic
// link to the file it names; writes the head to a new file beside that file
// and renames it into its place, so that a file already there stays as it
// was unless the new page is whole, and keeps its mode (and its owner, where
// the user may keep it). On failure nothing is left behind.
[[nodiscard]] PageError createPage(const char* path, const char* head, std::size_t size);

// Adds one part to the end of the page, whole or not at all: after a
// failure, the page is cut back to what it was before.
[[nodiscard]] PageError appendPage(const char* bytes, std::size_t size);

// Whether the page can still be added to: ENOENT once it has been removed
// (its file would take what is added and nobody could ever see it). It
// costs a call to the system, so the caller asks only when the page may
// have been removed since it last asked.
[[nodiscard]] PageError checkPage();

// Closes the page; nothing more is added.
void closePage();

// Whether the page is a file the person finds by the name they gave, so
// that the end of the session says where it is. In the browser the page is
// kept inside the web page, for its "Save session", and needs no word.
[[nodiscard]] bool pageIsAFile();

}  // namespace listview
