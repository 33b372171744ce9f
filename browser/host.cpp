/*
 * Carries the module's calls over to the page's object at Module['terminal']: each function in
 * `host` passes its arguments on to one JavaScript function defined here. Pointers arrive there as
 * plain indexes into HEAPU8, so the bodies turn them into byte arrays or strings before handing
 * them on. Only the two waits suspend the program; the other calls run straight through.
 */
#include "host.h"

#include <emscripten.h>

namespace {

EM_JS(int, pageHasTyped, (), { return Module['terminal'].pending() ? 1 : 0; });

// The await needs EM_ASYNC_JS: Asyncify suspends the C++ stack until the promise settles, so the
// browser can deliver the typing meanwhile.
EM_ASYNC_JS(void, pageWaitTyped, (), { await Module['terminal'].waitTyped(); });

EM_JS(void, pageDropTyped, (), { Module['terminal'].dropTyped(); });

// With `count` 8 and three bytes pressed, fills into[0] to into[2] and returns 3; the rest of
// `into` is left as it was.
EM_JS(int, pageTakeKeys, (unsigned char* into, int count), {
  const keys = Module['terminal'].takeKeys(count);
  HEAPU8.set(keys, into);
  return keys.length;
});

EM_ASYNC_JS(void, pageWaitKey, (), { await Module['terminal'].waitKey(); });

// slice copies the bytes, where subarray would give a view that changes once the caller reuses its
// memory.
EM_JS(void, pageWriteTerminal, (const char* bytes, int count),
      { Module['terminal'].writeTerminal(HEAPU8.slice(bytes, bytes + count)); });

EM_JS(void, pageRecordStarts, (const char* head, std::size_t size),
      { Module['terminal'].recordStarts(HEAPU8.slice(head, head + size)); });

EM_JS(void, pageRecordAdds, (const char* bytes, std::size_t size),
      { Module['terminal'].recordAdds(HEAPU8.slice(bytes, bytes + size)); });

// Left as a property rather than passed to a method; each call replaces the bytes of the one
// before.
EM_JS(void, pageSessionSoFar, (const char* bytes, std::size_t size),
      { Module['soFar'] = HEAPU8.slice(bytes, bytes + size); });

// `css` has no size, so it must end with a zero byte; `heads` is read for at most `headsSize`
// bytes.
EM_JS(void, pageDrawingStyle, (const char* css, const char* heads, std::size_t headsSize),
      { Module['terminal'].drawingStyle(UTF8ToString(css), UTF8ToString(heads, headsSize)); });

EM_JS(void, pageMovesStyle, (const char* css, const char* sources, std::size_t sourcesSize),
      { Module['terminal'].movesStyle(UTF8ToString(css), UTF8ToString(sources, sourcesSize)); });

EM_JS(void, pageStep,
      (const char* svg, std::size_t size, const char* caption, std::size_t captionSize,
       std::size_t nodes, const char* moves, std::size_t movesSize),
      {
        Module['terminal'].step(UTF8ToString(svg, size), UTF8ToString(caption, captionSize), nodes,
                                UTF8ToString(moves, movesSize));
      });

EM_JS(void, pageAtExit,
      (const char* svg, std::size_t size, const char* caption, std::size_t captionSize),
      { Module['terminal'].atExit(UTF8ToString(svg, size), UTF8ToString(caption, captionSize)); });

EM_JS(void, pageDrawingStops, (), { Module['terminal'].drawingStops(); });

}  // namespace

namespace host {

bool typedPending() { return pageHasTyped() != 0; }
void waitTyped() { pageWaitTyped(); }
void dropTyped() { pageDropTyped(); }

// Never waits, so the result can be less than `count`; waitKey is the call that waits.
int takeKeys(unsigned char* into, int count) { return pageTakeKeys(into, count); }
void waitKey() { pageWaitKey(); }
void writeTerminal(const char* bytes, int count) { pageWriteTerminal(bytes, count); }

void recordStarts(const char* bytes, std::size_t size) { pageRecordStarts(bytes, size); }
void recordAdds(const char* bytes, std::size_t size) { pageRecordAdds(bytes, size); }
void sessionSoFar(const char* bytes, std::size_t size) { pageSessionSoFar(bytes, size); }

void drawingStyle(const char* css, const char* heads, std::size_t headsSize) {
  pageDrawingStyle(css, heads, headsSize);
}

void movesStyle(const char* css, const char* sources, std::size_t sourcesSize) {
  pageMovesStyle(css, sources, sourcesSize);
}

// The sizes count UTF-8 bytes, not characters; `nodes` is a plain number and measures no buffer.
void step(const char* svg, std::size_t size, const char* caption, std::size_t captionSize,
          std::size_t nodes, const char* moves, std::size_t movesSize) {
  pageStep(svg, size, caption, captionSize, nodes, moves, movesSize);
}

void atExit(const char* svg, std::size_t size, const char* caption, std::size_t captionSize) {
  pageAtExit(svg, size, caption, captionSize);
}

void drawingStops() { pageDrawingStops(); }

}  // namespace host
