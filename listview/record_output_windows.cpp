// The copy of standard output on Windows: not available yet, so --record
// says so.
#include "record_output.h"

namespace listview {

bool copyOutput(OutputCopy /*copy*/) { return false; }

bool takeOutput() { return true; }

void stopCopyingOutput() {}

}  // namespace listview
