// The observer of what the reads take from the person, and the hook called
// before they read.
#include "observe.h"

#include "console.h"

namespace console {
namespace {

InputObserver observer = nullptr;
ReadHook readHook = nullptr;
unsigned long waits = 0;

}  // namespace

void observeInput(InputObserver newObserver) { observer = newObserver; }

void noteTaken(Taken what, unsigned char byte) {
  if (observer != nullptr) {
    observer(what, byte);
  }
}

void beforeRead(ReadHook hook) { readHook = hook; }

void noteReading() {
  if (readHook != nullptr) {
    readHook();
  }
}

unsigned long waitsSoFar() { return waits; }

void noteWait() { ++waits; }

int noteKey(int key) {
  if (key != noKey) {
    noteTaken(Taken::key, static_cast<unsigned char>(key));
  }
  return key;
}

}  // namespace console
