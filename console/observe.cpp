// The observer of what the reads take from the person.
#include "capture.h"

namespace console {
namespace {

InputObserver observer = nullptr;

}  // namespace

void observeInput(InputObserver newObserver) { observer = newObserver; }

void noteTaken(Taken what, unsigned char byte) {
  if (observer != nullptr) {
    observer(what, byte);
  }
}

}  // namespace console
