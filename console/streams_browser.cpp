// The standard streams in the browser, where the page is the terminal:
// standard input is what is typed on it, and a read that would wait yields
// to the browser until the page has something to give (Asyncify). The page
// keeps the typed bytes (Module.terminal, see browser/module.js); standard input
// is their device, which answers "nothing yet" (EAGAIN) while there are none.
#include "backend.h"
#include "host.h"

namespace console::backend {
namespace {

constexpr int kInput = 0;

}  // namespace

bool readCouldWait(int fd) { return fd != kInput || !host::typedPending(); }

void waitForInput(int fd) {
  if (fd == kInput) {
    host::waitTyped();
  }
}

bool discardTypedAhead(int fd) {
  if (fd != kInput) {
    return false;
  }
  host::dropTyped();
  return true;
}

// The standard streams are the page's pane, which is a terminal.
bool isTerminal(int fd) { return fd >= 0 && fd <= 2; }

// The page opens all three before the program starts.
bool openNullIfClosed(int /*fd*/) { return false; }

void useBinaryStreams() {}

void failWritesPastTheSizeLimit() {}

}  // namespace console::backend
