// The page's file in the browser, which has no files the person sees: the
// web page keeps the recording itself, part by part as it is written, for
// "Save session" (the name given is the one it saves it under). Writing at
// the start begins the page; writing further on adds to it.
#include "host.h"
#include "page_file.h"

namespace listview::pagefile {

int resolve(const char* /*path*/, char* place) {
  place[0] = '\0';
  return 0;
}

int look(const char* /*place*/, Status& status) {
  status = Status{};
  return 0;
}

bool lookAtStream(int /*stream*/, Status& /*status*/) { return false; }

bool lookAtPage(Handle /*handle*/, Status& /*status*/) { return false; }

int mayWrite(const char* /*place*/) { return 0; }

int createBeside(const char* /*place*/, char* temporary, bool /*keep*/, Handle& handle) {
  temporary[0] = '\0';
  handle = 0;
  return 0;
}

int writeAt(Handle /*handle*/, const char* bytes, std::size_t size, std::uint64_t offset) {
  if (offset == 0) {
    host::recordStarts(bytes, size);
  } else {
    host::recordAdds(bytes, size);
  }
  return 0;
}

int moveInto(Handle& /*handle*/, const char* /*temporary*/, const char* /*place*/) { return 0; }

void truncate(Handle /*handle*/, std::uint64_t /*size*/) {}

void remove(const char* /*path*/) {}

bool removed(Handle /*handle*/) { return false; }

void close(Handle /*handle*/) {}

void holdSignals() {}
void releaseSignals() {}

bool pageIsAFile() { return false; }

}  // namespace listview::pagefile
