// The platform's part of a recording, in the browser. Every byte written to
// standard output passes through the page's device (web/module.js), which
// hands each write back here to be copied: the copy is taken beneath printf,
// puts and putchar, as on POSIX. The file a recording replaces is kept by
// the page, whole, for "Save session"; a line told on the terminal is shown
// in the page's pane.
#include <emscripten.h>

#include <cstdint>

#include "capture.h"

namespace console {
namespace {

OutputSink outputSink = nullptr;

// Hands the page the whole new contents of the file at `path`, from the
// `count` pieces at `pieces` ({data, size} each, two 32-bit words).
EM_JS(void, pageReplaceFile, (const char* path, const Piece* pieces, std::size_t count), {
  const words = HEAPU32.subarray(pieces >> 2, (pieces >> 2) + 2 * count);
  let size = 0;
  for (let i = 0; i < count; i++) {
    size += words[2 * i + 1];
  }
  const contents = new Uint8Array(size);
  for (let i = 0, at = 0; i < count; i++) {
    contents.set(HEAPU8.subarray(words[2 * i], words[2 * i] + words[2 * i + 1]), at);
    at += words[2 * i + 1];
  }
  Module['terminal'].replaceFile(UTF8ToString(path), contents);
});

EM_JS(void, pageTell, (const char* text), { Module['terminal'].tell(UTF8ToString(text)); });

}  // namespace

static_assert(sizeof(Piece) == 2 * sizeof(std::uint32_t), "the page reads a piece as two words");

bool copyOutput(OutputSink sink) {
  flushOutput();
  outputSink = sink;
  return true;
}

void stopCopyingOutput() {
  outputSink = nullptr;
  flushOutput();
}

int replaceFile(const char* path, const Piece* pieces, std::size_t count) {
  pageReplaceFile(path, pieces, count);
  return 0;
}

void tellTerminal(const char* text) { pageTell(text); }

}  // namespace console

// Called by the page's device after each write to standard output.
extern "C" EMSCRIPTEN_KEEPALIVE void console_outputWritten(const char* bytes, std::size_t count) {
  if (console::outputSink != nullptr) {
    console::outputSink(bytes, count);
  }
}
