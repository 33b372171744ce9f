// The terminal in the browser: the page's pane. The page hands over each key
// pressed at it as the bytes a terminal sends for the key (an arrow as its
// escape sequence, a letter in UTF-8, Enter as a newline), all of them at
// once; a key wait with none there yet yields to the browser until a key
// comes (Asyncify). What is written on the terminal (a key's echo, a line
// the recording says) shows in the pane beside standard output, and is no
// part of it. The pane has no fixed size and shows no escape sequences.
#include <algorithm>
#include <climits>

#include "backend.h"
#include "host.h"

namespace console::backend {

int openTerminal() { return 0; }

void closeTerminal() {}

// The keys pressed and not yet read are taken, without waiting, and
// forgotten.
void discardTypedKeys() {
  unsigned char forgotten[256];
  while (readTerminal(forgotten, sizeof forgotten, 0) > 0) {
  }
}

bool writeTerminal(std::string_view bytes) {
  host::writeTerminal(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

bool readTerminalSize(TerminalSize& /*size*/) { return false; }

bool terminalIsUtf8() { return true; }

Colour terminalColour() { return Colour::none; }

const KeyForm keyForm = KeyForm::terminalBytes;

void handleSignals() {}  // the page's program takes no signals

bool startKeyWait() { return true; }

// Standard input and the keys come apart on the page: a line typed ahead is
// standard input's already.
std::size_t linesTypedAhead(int /*inputFd*/) { return 0; }

bool enterKeyMode() { return true; }

// A key's bytes come together, so a wait with a time limit has only to look
// at what is there.
long readTerminal(unsigned char* into, std::size_t count, int timeout) {
  const int wanted = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
  int got = host::takeKeys(into, wanted);
  if (got == 0 && timeout < 0) {
    host::waitKey();
    got = host::takeKeys(into, wanted);
  }
  return got;
}

void endKeyWait() {}

}  // namespace console::backend
