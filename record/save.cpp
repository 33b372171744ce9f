#include "save.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "page_file.h"

namespace listview {
namespace {

pagefile::Handle page = pagefile::noHandle;  // the page, while it is written
std::uint64_t pageSize = 0;                  // how much of it is whole
char pageName[pagefile::kPathRoom];          // the name it was given, as given

// Why a file that can be written, in a folder that cannot, is not replaced:
// the page is made beside it first.
constexpr const char* kFolderRefusal =
    "Is in a folder that cannot be written, where the page is made first";

// Holds off the signals that could end the process while it lives.
struct SignalsHeld {
  SignalsHeld() { pagefile::holdSignals(); }
  ~SignalsHeld() { pagefile::releaseSignals(); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

bool sameFile(const pagefile::Status& a, const pagefile::Status& b) {
  return a.identified && b.identified && a.device == b.device && a.file == b.file;
}

// Why a file that exists cannot be the page, or null when it can.
const char* refusalOf(const pagefile::Status& target) {
  switch (target.kind) {
    case pagefile::Kind::device:
      return "Is a device, not a regular file";
    case pagefile::Kind::fifo:
      return "Is a FIFO, not a regular file";
    case pagefile::Kind::socket:
      return "Is a socket, not a regular file";
    case pagefile::Kind::regular:
      break;
    default:
      return "Is not a regular file";
  }
  // Replaced, what a standard stream reads or writes would be lost: the
  // input the program is still to read, the dialogue, the messages.
  static constexpr const char* kStreams[] = {"Is the file standard input reads",
                                             "Is the file standard output writes",
                                             "Is the file standard error writes"};
  for (int stream = 0; stream < 3; ++stream) {
    pagefile::Status status;
    if (pagefile::lookAtStream(stream, status) && sameFile(status, target)) {
      return kStreams[stream];
    }
  }
  return nullptr;
}

}  // namespace

PageError createPage(const char* path, const char* head, std::size_t size) {
  static char place[pagefile::kPathRoom];
  static char temporary[pagefile::kPathRoom];
  if (std::strlen(path) >= pagefile::kPathRoom) {
    return {ENAMETOOLONG};
  }
  if (const int error = pagefile::resolve(path, place); error != 0) {
    return {error};
  }
  pagefile::Status target;
  if (const int error = pagefile::look(place, target); error != 0) {
    return {error};
  }
  const bool exists = target.kind != pagefile::Kind::missing;
  if (target.kind == pagefile::Kind::directory) {
    return {EISDIR};
  }
  if (exists) {
    if (const char* refusal = refusalOf(target); refusal != nullptr) {
      return {0, refusal};
    }
    // The page takes the file's place through its folder, which would let a
    // file the user may not write be replaced all the same.
    if (const int error = pagefile::mayWrite(place); error != 0) {
      return {error};
    }
  }
  const SignalsHeld held;
  pagefile::Handle made = pagefile::noHandle;
  if (const int error = pagefile::createBeside(place, temporary, exists, made); error != 0) {
    return exists && error == EACCES ? PageError{0, kFolderRefusal} : PageError{error};
  }
  int error = pagefile::writeAt(made, head, size, 0);
  if (error == 0) {
    error = pagefile::moveInto(made, temporary, place);
  }
  if (error != 0) {
    // Closed first: Windows removes no file that is open.
    pagefile::close(made);
    pagefile::remove(temporary);
    return {error};
  }
  page = made;
  pageSize = size;
  std::memcpy(pageName, path, std::strlen(path) + 1);
  return {};
}

PageError appendPage(const char* bytes, std::size_t size) {
  if (page == pagefile::noHandle) {
    return {EBADF};
  }
  if (const int error = pagefile::writeAt(page, bytes, size, pageSize); error != 0) {
    pagefile::truncate(page, pageSize);  // no part cut short stays behind
    return {error};
  }
  pageSize += size;
  return {};
}

PageError checkPage() {
  if (page == pagefile::noHandle) {
    return {EBADF};
  }
  if (pagefile::removed(page)) {
    return {ENOENT};
  }
  // The name may lead elsewhere now: the page moved away, another file or a
  // link put in its place, a link on the way changed.
  pagefile::Status written;
  pagefile::Status named;
  if (pagefile::lookAtPage(page, written) && pagefile::look(pageName, named) == 0) {
    if (named.kind == pagefile::Kind::missing) {
      return {ENOENT};
    }
    if (written.identified && named.identified && !sameFile(written, named)) {
      return {.replaced = true};
    }
  }
  return {};
}

void closePage() {
  if (page != pagefile::noHandle) {
    pagefile::close(page);
    page = pagefile::noHandle;
  }
}

bool pageIsAFile() { return pagefile::pageIsAFile(); }

}  // namespace listview
