// The page's file on POSIX systems.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "page_file.h"

namespace listview::pagefile {
namespace {

static_assert(kPathRoom >= PATH_MAX);

// The most symbolic links followed in a row, as the system itself allows.
constexpr int kMostLinks = 40;
// What the temporary file's name adds to the page's: a dot and six letters.
constexpr std::size_t kSuffix = 7;

sigset_t before{};  // the signal mask while signals are held

int descriptor(Handle handle) { return static_cast<int>(handle); }

void fill(const struct stat& raw, Status& status) {
  if (S_ISREG(raw.st_mode)) {
    status.kind = Kind::regular;
  } else if (S_ISDIR(raw.st_mode)) {
    status.kind = Kind::directory;
  } else if (S_ISCHR(raw.st_mode) || S_ISBLK(raw.st_mode)) {
    status.kind = Kind::device;
  } else if (S_ISFIFO(raw.st_mode)) {
    status.kind = Kind::fifo;
  } else if (S_ISSOCK(raw.st_mode)) {
    status.kind = Kind::socket;
  } else {
    status.kind = Kind::other;
  }
  status.identified = true;
  status.device = static_cast<std::uint64_t>(raw.st_dev);
  status.file = static_cast<std::uint64_t>(raw.st_ino);
}

}  // namespace

int resolve(const char* path, char* place) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) {
    return ENAMETOOLONG;
  }
  std::memcpy(place, path, length + 1);
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(place, &status) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(status.st_mode)) {
      return 0;
    }
    if (links == kMostLinks) {
      return ELOOP;
    }
    char target[PATH_MAX];
    const ssize_t size = readlink(place, target, sizeof target - 1);
    if (size < 0) {
      return errno;
    }
    target[size] = '\0';
    // A relative link leads from the folder the link is in.
    const char* slash = std::strrchr(place, '/');
    const std::size_t folder =
        target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - place) + 1;
    if (folder + static_cast<std::size_t>(size) >= PATH_MAX) {
      return ENAMETOOLONG;
    }
    std::memcpy(place + folder, target, static_cast<std::size_t>(size) + 1);
  }
}

int look(const char* place, Status& status) {
  status = Status{};
  struct stat raw {};
  if (stat(place, &raw) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  fill(raw, status);
  return 0;
}

bool lookAtStream(int stream, Status& status) {
  status = Status{};
  struct stat raw {};
  if (fstat(stream, &raw) != 0) {
    return false;
  }
  fill(raw, status);
  return true;
}

bool lookAtPage(Handle handle, Status& status) { return lookAtStream(descriptor(handle), status); }

int mayWrite(const char* place) {
  return faccessat(AT_FDCWD, place, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int createBeside(const char* place, char* temporary, bool keep, Handle& handle) {
  handle = noHandle;
  // The name of `place`, cut where it must be to leave room for the suffix.
  const char* slash = std::strrchr(place, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - place) + 1;
  std::size_t kept = std::strlen(place + folder);
  kept = kept < NAME_MAX - kSuffix ? kept : NAME_MAX - kSuffix;
  if (folder + kept + kSuffix >= PATH_MAX) {
    return ENAMETOOLONG;
  }
  std::memcpy(temporary, place, folder + kept);
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                            (static_cast<unsigned long long>(getpid()) << 20U);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char* suffix = temporary + folder + kept;
    *suffix++ = '.';
    for (std::size_t i = 1; i < kSuffix; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      *suffix++ = kLetters[(seed >> 33U) % (sizeof kLetters - 1)];
    }
    *suffix = '\0';
    // Created as a new file is (the umask applies).
    fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return errno;
    }
  }
  if (fd < 0) {
    return EEXIST;
  }
  if (keep) {
    struct stat old {};
    if (stat(place, &old) == 0) {
      // Only the superuser gives a file away; a group the user is in may
      // stay. The mode goes last, as a change of owner may clear it.
      if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      }
      (void)!fchmod(fd, old.st_mode & 07777);
    }
  }
  handle = fd;
  return 0;
}

int writeAt(Handle handle, const char* bytes, std::size_t size, std::uint64_t offset) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = pwrite(descriptor(handle), bytes + written, size - written,
                                 static_cast<off_t>(offset + written));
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

// The descriptor goes on writing the file under its new name.
int moveInto(Handle& /*handle*/, const char* temporary, const char* place) {
  return std::rename(temporary, place) == 0 ? 0 : errno;
}

void truncate(Handle handle, std::uint64_t size) {
  (void)!ftruncate(descriptor(handle), static_cast<off_t>(size));
}

void remove(const char* path) { unlink(path); }

bool removed(Handle handle) {
  struct stat status {};
  return fstat(descriptor(handle), &status) == 0 && status.st_nlink == 0;
}

void close(Handle handle) {
  if (handle != noHandle) {
    ::close(descriptor(handle));
  }
}

void holdSignals() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
}

void releaseSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }

bool pageIsAFile() { return true; }

}  // namespace listview::pagefile
