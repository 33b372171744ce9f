// "Save session": the page keeps every part the recording has written
// (record/page_file_browser.cpp); while the program runs, this hands it
// what those parts lack to be the whole page of the session so far.
#include <emscripten.h>

#include "buffer.h"
#include "host.h"
#include "record.h"

extern "C" EMSCRIPTEN_KEEPALIVE void web_sessionSoFar() {
  listview::Buffer rest;
  listview::appendPageSoFar(rest);
  if (!rest.failed) {
    host::sessionSoFar(rest.data, rest.size);
  }
  listview::release(rest);
}
