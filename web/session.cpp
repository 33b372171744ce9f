// "Save session": the page keeps every part the recording has written
// (listview/record_file_browser.cpp); while the program runs, this hands it
// what those parts lack to be the whole page of the session so far.
#include <emscripten.h>

#include "buffer.h"
#include "record.h"

namespace {

EM_JS(void, pageSessionSoFar, (const char* bytes, std::size_t size),
      { Module['soFar'] = HEAPU8.slice(bytes, bytes + size); });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_sessionSoFar() {
  listview::Buffer rest;
  listview::appendPageSoFar(rest);
  if (!rest.failed) {
    pageSessionSoFar(rest.data, rest.size);
  }
  listview::release(rest);
}
