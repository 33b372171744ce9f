// The file a recording keeps its page in, saved safely as the session goes:
// made whole with its head, then added to, one part at a time. The policy
// is written here once for every platform; page_file.h makes the
// platform's calls.
#pragma once

#include <cstddef>

namespace listview {

// Why the page could not be made or added to: an error number, or, for a
// path refused for what it names, the reason in words; or, once the page
// is made, that its name has come to name another file.
struct PageError {
  int error = 0;
  const char* refusal = nullptr;
  bool replaced = false;
};

// Makes the page at `path`, holding `head`. Refuses, creating nothing and
// changing nothing, a path that names something other than a regular file
// (a folder, a device, a FIFO, a socket), the file standard input reads or
// the one standard output or standard error writes (the page would take
// the place of what they carry), and a file the user may not write (the
// page would replace it through its folder, which a careful save does not
// do). Follows a symbolic link to the file it names; writes the head to a
// new file beside that file and moves it into its place, so that a file
// already there stays as it was unless the new page is whole; a file in a
// folder where no new file can be made is refused, saying so. The page
// keeps what the platform keeps with a file of the one it replaces (see
// pagefile::createBeside); the file's other names, if it has hard links,
// keep what it held. While the head is written and moved, the signals that
// could end the process wait, so no temporary file is left behind; on
// failure nothing is.
[[nodiscard]] PageError createPage(const char* path, const char* head, std::size_t size);

// Adds one part to the end of the page, whole or not at all: after a
// failure, the page is cut back to what it was before. A part is added
// without holding signals off: the recording has the console's handler
// take them (console::finishWritesBeforeSignals), and a signal that has a
// handler never cuts a write to a regular file short, so only SIGKILL can
// cut a part, as it can cut anything (a part cut short never shows).
[[nodiscard]] PageError appendPage(const char* bytes, std::size_t size);

// Whether the page can still be added to, under the name it was given:
// ENOENT once it has been removed or nothing has that name any more (its
// file would take what is added and nobody could find it there), and
// `replaced` once the name leads to another file (moved or linked into
// its place). It costs calls to the system, so the caller asks only when
// the page may have gone since it last asked.
[[nodiscard]] PageError checkPage();

// Closes the page; nothing more is added.
void closePage();

// Whether the page is a file the person finds by the name they gave, so
// that the end of the session says where it is.
[[nodiscard]] bool pageIsAFile();

}  // namespace listview
