// The standard streams in the browser, where the page is the terminal:
// standard input is what is typed on it, and a read that would wait yields
// to the browser until the page has something to give (Asyncify). The page
// keeps the typed bytes (Module.terminal, see web/module.js); standard input
// is their device, which answers "nothing yet" (EAGAIN) while there are none.
#include <emscripten.h>

#include "backend.h"

namespace console::backend {
namespace {

constexpr int kInput = 0;

EM_JS(int, pageHasTyped, (), { return Module['terminal'].pending() ? 1 : 0; });

// Resolves once something is typed, or the input is ended (Ctrl-D).
EM_ASYNC_JS(void, pageWaitTyped, (), { await Module['terminal'].waitTyped(); });

// Forgets everything typed and not yet read: lines and keys alike, as a
// terminal's flush does.
EM_JS(void, pageDropTyped, (), { Module['terminal'].dropTyped(); });

}  // namespace

bool readCouldWait(int fd) { return fd != kInput || pageHasTyped() == 0; }

void waitForInput(int fd) {
  if (fd == kInput) {
    pageWaitTyped();
  }
}

bool discardTypedAhead(int fd) {
  if (fd != kInput) {
    return false;
  }
  pageDropTyped();
  return true;
}

// The standard streams are the page's pane, which is a terminal.
bool isTerminal(int fd) { return fd >= 0 && fd <= 2; }

// The page opens all three before the program starts.
bool openNullIfClosed(int /*fd*/) { return false; }

void useBinaryStreams() {}

}  // namespace console::backend
