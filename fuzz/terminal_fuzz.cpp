// The console library's terminal for the fuzz targets: the keys come from
// the fuzz data, each byte typed when a key wait reads one, and what is
// written goes nowhere. It stands in for a platform's terminal backend.
#include <cstddef>
#include <cstdint>

#include "backend.h"
#include "fuzz_support.h"

namespace {

const std::uint8_t* keyData = nullptr;
std::size_t keysLeft = 0;

}  // namespace

namespace fuzzing {

void setKeys(const std::uint8_t* keys, std::size_t count) {
  keyData = keys;
  keysLeft = count;
}

}  // namespace fuzzing

namespace console::backend {

int openTerminal() { return 0; }

void closeTerminal() {}

// Nothing waits typed ahead: each key is typed when a wait reads it.
void discardTypedKeys() {}

bool writeTerminal(std::string_view /*bytes*/) { return true; }

bool readTerminalSize(TerminalSize& /*size*/) { return false; }

bool terminalIsUtf8() { return false; }

Colour terminalColour() { return Colour::none; }

const KeyForm keyForm = KeyForm::terminalBytes;

void handleSignals() {}  // a fuzzed run takes no signals

bool startKeyWait() { return true; }

std::size_t linesTypedAhead(int /*inputFd*/) { return 0; }

bool enterKeyMode() { return true; }

// Nothing is typed before a wait reads it: a read that only looks at what
// is there already finds nothing.
long readTerminal(unsigned char* into, std::size_t /*count*/, int timeout) {
  if (keysLeft == 0) {
    return -1;
  }
  if (timeout == 0) {
    return 0;
  }
  --keysLeft;
  into[0] = *keyData++;
  return 1;
}

void endKeyWait() {}

}  // namespace console::backend
