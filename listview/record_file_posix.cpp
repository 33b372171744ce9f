// The page's file on POSIX systems: the head written beside the page's place
// and renamed into it, then each part added at the end. While the head is
// written and renamed, the signals that could end the process wait, so that
// no temporary file is left behind. A part is added without holding them:
// the recording has the console's handler take them
// (console::finishWritesBeforeSignals), and a signal that has a handler never
// cuts a write to a regular file short, so the part is whole before the
// process ends; only SIGKILL can cut it, as it can cut anything.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "record_file.h"

namespace listview {
namespace {

int page = -1;       // the page's descriptor, while it is written
off_t pageSize = 0;  // how much of it is whole

// The most symbolic links followed in a row, as the system itself allows.
constexpr int kMostLinks = 40;
// What the temporary file's name adds to the page's: a dot and six letters.
constexpr std::size_t kSuffix = 7;

// Holds off every signal that can be held off while it lives.
struct SignalsHeld {
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  sigset_t before{};
};

// Writes all of `data` at `offset`; 0 or the error number.
int writeAt(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count =
        pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

// Where the last component of `path` leads once each symbolic link in it is
// followed, into `out` (PATH_MAX bytes): a link that leads nowhere yet
// leads to where the page will be made. 0 or the error number.
int followLinks(const char* path, char* out) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) {
    return ENAMETOOLONG;
  }
  std::memcpy(out, path, length + 1);
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(out, &status) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(status.st_mode)) {
      return 0;
    }
    if (links == kMostLinks) {
      return ELOOP;
    }
    char target[PATH_MAX];
    const ssize_t size = readlink(out, target, sizeof target - 1);
    if (size < 0) {
      return errno;
    }
    target[size] = '\0';
    // A relative link leads from the folder the link is in.
    const char* slash = std::strrchr(out, '/');
    const std::size_t folder =
        target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - out) + 1;
    if (folder + static_cast<std::size_t>(size) >= PATH_MAX) {
      return ENAMETOOLONG;
    }
    std::memcpy(out + folder, target, static_cast<std::size_t>(size) + 1);
  }
}

// Why a file that exists cannot be the page, or null when it can.
const char* refusalOf(const struct stat& target) {
  if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) {
    return "Is a device, not a regular file";
  }
  if (S_ISFIFO(target.st_mode)) {
    return "Is a FIFO, not a regular file";
  }
  if (S_ISSOCK(target.st_mode)) {
    return "Is a socket, not a regular file";
  }
  if (!S_ISREG(target.st_mode)) {
    return "Is not a regular file";
  }
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) == 0 && input.st_dev == target.st_dev &&
      input.st_ino == target.st_ino) {
    return "Is the file standard input reads";
  }
  return nullptr;
}

// Creates a new file beside `place` for writing, as a new file is created
// (the umask applies), its name into `out` (PATH_MAX bytes): the name of
// `place`, cut where it must be to leave room for a suffix of six letters.
// The descriptor, or -1 with errno set.
int createBeside(const char* place, char* out) {
  const char* slash = std::strrchr(place, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - place) + 1;
  std::size_t kept = std::strlen(place + folder);
  kept = kept < NAME_MAX - kSuffix ? kept : NAME_MAX - kSuffix;
  if (folder + kept + kSuffix >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(out, place, folder + kept);
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                            (static_cast<unsigned long long>(getpid()) << 20U);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char* suffix = out + folder + kept;
    *suffix++ = '.';
    for (std::size_t i = 1; i < kSuffix; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      *suffix++ = kLetters[(seed >> 33U) % (sizeof kLetters - 1)];
    }
    *suffix = '\0';
    const int fd = open(out, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

PageError createPage(const char* path, const char* head, std::size_t size) {
  static char place[PATH_MAX];
  static char temporary[PATH_MAX];
  if (const int error = followLinks(path, place); error != 0) {
    return {error};
  }
  struct stat target {};
  const bool exists = stat(place, &target) == 0;
  if (!exists && errno != ENOENT) {
    return {errno};
  }
  if (exists && S_ISDIR(target.st_mode)) {
    return {EISDIR};
  }
  if (exists) {
    if (const char* refusal = refusalOf(target); refusal != nullptr) {
      return {0, refusal};
    }
  }
  const SignalsHeld held;
  const int fd = createBeside(place, temporary);
  if (fd < 0) {
    return {errno};
  }
  if (exists) {
    // The page it replaces keeps its owner, where the user may keep it
    // (only the superuser gives a file away; a group the user is in may
    // stay), then its mode.
    if (fchown(fd, target.st_uid, target.st_gid) != 0) {
      (void)!fchown(fd, static_cast<uid_t>(-1), target.st_gid);
    }
    (void)!fchmod(fd, target.st_mode & 07777);
  }
  int error = writeAt(fd, head, size, 0);
  if (error == 0 && std::rename(temporary, place) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary);
    close(fd);
    return {error};
  }
  page = fd;
  pageSize = static_cast<off_t>(size);
  return {};
}

PageError appendPage(const char* bytes, std::size_t size) {
  if (page < 0) {
    return {EBADF};
  }
  const int error = writeAt(page, bytes, size, pageSize);
  if (error != 0) {
    (void)!ftruncate(page, pageSize);  // no part cut short stays behind
    return {error};
  }
  pageSize += static_cast<off_t>(size);
  return {};
}

PageError checkPage() {
  if (page < 0) {
    return {EBADF};
  }
  struct stat status {};
  if (fstat(page, &status) == 0 && status.st_nlink == 0) {
    return {ENOENT};
  }
  return {};
}

void closePage() {
  if (page >= 0) {
    close(page);
    page = -1;
  }
}

bool pageIsAFile() { return true; }

}  // namespace listview
