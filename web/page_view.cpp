// The list drawn in the page beside the dialogue: with --show, each step's
// snapshot is drawn by the recorded page's SVG renderer, with the same change
// marks, and handed to the page. It takes the terminal view's place, which
// has no text screen to draw on in the browser.
#include <emscripten.h>

#include <cstddef>

#include "buffer.h"
#include "record.h"
#include "svg.h"
#include "view.h"

namespace {

std::size_t steps = 0;

EM_JS(void, pageStep, (const char* svg, std::size_t size, const char* caption, std::size_t nodes),
      { Module['terminal'].step(UTF8ToString(svg, size), UTF8ToString(caption), nodes); });

void drawOnPage(const listview::Snapshot& snapshot, listview::Detail detail) {
  listview::Buffer svg;
  listview::drawSvg(svg, snapshot, detail, ++steps);
  if (!svg.failed) {
    pageStep(svg.data, svg.size, snapshot.caption.c_str(), snapshot.length);
  }
  listview::release(svg);
}

}  // namespace

// Brings the session's page up to date for "Save session", while the
// program waits.
extern "C" EMSCRIPTEN_KEEPALIVE void web_saveSession() { listview::writeRecordNow(); }

extern "C" void web_showOnPage(int argc, char** argv) {
  if (listview::parseCommandLine(argc, argv).settings.show) {
    listview::addConsumer(listview::Consumer{drawOnPage, nullptr, nullptr});
  }
}
