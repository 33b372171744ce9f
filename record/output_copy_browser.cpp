// The copy of standard output in the browser. Standard output is the page's
// device (browser/module.js), which hands every write it is given back here, so
// the copy is taken beneath printf, puts and putchar, as on POSIX. Taking
// the copy flushes standard output: the page shows nothing until the program
// waits, and the console flushes before every wait, so no one sees the
// output sooner.
//
// A prompt reaching the screen is never handed on. It lets a step held back
// for the rest of a typed line go to the file, so that a session cut short
// still has it; the page's copy of the session is never cut short (Save
// session adds the steps held back, see record.h), so here such a step waits
// until its line has been read, and the line stays whole on the page.
#include <emscripten.h>

#include <cstdio>

#include "output_copy.h"

namespace listview {
namespace {

OutputCopy handOn{};
bool copying = false;

}  // namespace

bool copyOutput(OutputCopy copy) {
  std::fflush(stdout);  // nothing is written yet; this only empties the stream
  handOn = copy;
  copying = true;
  return true;
}

bool takeOutput() {
  if (copying) {
    std::fflush(stdout);
  }
  return true;
}

void stopCopyingOutput() {
  if (!copying) {
    return;
  }
  std::fflush(stdout);
  handOn = OutputCopy{};
  copying = false;
}

}  // namespace listview

// Called by the page's device after each write to standard output.
extern "C" EMSCRIPTEN_KEEPALIVE void listview_outputWritten(const char* bytes, std::size_t count) {
  if (listview::copying && count > 0) {
    listview::handOn.written(bytes, count);
  }
}
