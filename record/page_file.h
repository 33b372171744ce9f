// The platform's calls for the page's file, and nothing more: what may be
// replaced, how a page is made safely and how a failed part is taken back
// are decided once, in save.cpp. One backend per platform:
// page_file_posix.cpp, page_file_windows.cpp and page_file_browser.cpp, the
// last of which keeps the page inside the web page instead of in a file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace listview::pagefile {

// The longest path a backend takes, terminator included.
inline constexpr std::size_t kPathRoom = 4096;

// What a path names.
enum class Kind { missing, regular, directory, device, fifo, socket, other };

struct Status {
  Kind kind = Kind::missing;
  // Which file it is, where the platform can say (its device and inode, or
  // its volume and index): two statuses with `identified` set and the same
  // numbers are of one file.
  bool identified = false;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};

// An open page, or noHandle.
using Handle = std::intptr_t;
inline constexpr Handle noHandle = -1;

// Where `path` leads once every symbolic link in it is followed, into
// `place` (kPathRoom bytes); a link that leads nowhere yet leads to where a
// file of that name would be made. 0 or an error number.
[[nodiscard]] int resolve(const char* path, char* place);

// What `place` names, into `status`; Kind::missing when nothing. 0 or an
// error number.
[[nodiscard]] int look(const char* place, Status& status);

// What standard input (0), output (1) or error (2) reads or writes; false
// when the platform cannot say.
[[nodiscard]] bool lookAtStream(int stream, Status& status);

// What the file `handle` writes is; false when the platform cannot say.
[[nodiscard]] bool lookAtPage(Handle handle, Status& status);

// Whether the user may write the file `place` names, as the system would
// let them open it for writing now (POSIX: its permissions for the user's
// effective ids; Windows: its access list and read-only attribute). 0 or
// the error number the system gives (EACCES, EROFS, ...).
[[nodiscard]] int mayWrite(const char* place);

// Makes a new file beside `place` for writing, named after it and not
// taken yet, its name into `temporary` (kPathRoom bytes). With `keep`, the
// new file takes on what of the mode and owner of the file `place` names
// now the platform keeps with a file and lets the user keep (POSIX: the
// owner where the user may give it, the group, the mode; Windows keeps
// permissions in access lists, which are not copied). 0 or an error number.
[[nodiscard]] int createBeside(const char* place, char* temporary, bool keep, Handle& handle);

// Writes all of `bytes` at `offset` of the file. 0 or an error number.
[[nodiscard]] int writeAt(Handle handle, const char* bytes, std::size_t size, std::uint64_t offset);

// Moves the file `handle` writes from `temporary` to `place`, replacing
// what is there; `handle` then writes the file at its new name. 0 or an
// error number.
[[nodiscard]] int moveInto(Handle& handle, const char* temporary, const char* place);

// Cuts the file back to its first `size` bytes.
void truncate(Handle handle, std::uint64_t size);

// Removes the file at `path`, if any.
void remove(const char* path);

// Whether the file `handle` writes has been removed, so that nobody could
// ever see what is added to it (an open file cannot be removed on Windows).
[[nodiscard]] bool removed(Handle handle);

void close(Handle handle);

// Holds off, and lets through again, every signal that can be held off.
void holdSignals();
void releaseSignals();

// Whether the page is a file that the person finds by the name they gave.
// In the browser the page is kept inside the web page, for its "Save
// session", and needs no word at the end.
[[nodiscard]] bool pageIsAFile();

}  // namespace listview::pagefile
