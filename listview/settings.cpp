/*
 * Starts the recording and the terminal view as the settings ask, and adds the consumer of each
 * one that started.
 */
#include "settings.h"

#include "record.h"
#include "terminal_view.h"
#include "view.h"

namespace listview {

// False only when the recording failed to start; a terminal view that does not open still gives
// true.
bool switchOn(const Settings& settings, const char* program) {
  if (settings.record != nullptr) {
    switch (startRecording(program, settings.record, settings.recordDetail)) {
      case RecordStart::on:
        addConsumer(recordingConsumer());
        break;
      case RecordStart::outOfMemory:
        break;  // said on the terminal; the program runs as without --record
      case RecordStart::failed:
        return false;
    }
  }
  if (settings.show && openTerminalView(program, settings.detail)) {
    addConsumer(terminalViewConsumer());
  }
  return true;
}

}  // namespace listview
