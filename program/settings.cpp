#include "settings.h"

#include "move_log.h"
#include "record.h"
#include "terminal_view.h"
#include "view.h"

namespace listview {

bool switchOn(const Settings& settings, const char* program) {
  bool recording = false;
  if (settings.record != nullptr) {
    switch (startRecording(program, settings.record, settings.recordDetail, settings.recordMoves)) {
      case RecordStart::on:
        recording = true;
        break;
      case RecordStart::outOfMemory:
        break;  // said on the terminal; the program runs as without --record
      case RecordStart::failed:
        return false;
    }
  }
  if (settings.moves || (recording && settings.recordMoves)) {
    moves::start();
  }
  if (settings.show && openTerminalView(program, settings.detail, settings.moves)) {
    addConsumer(terminalViewConsumer());
  }
  // The recording takes each step after the terminal view has drawn it:
  // drawing flushes standard output, which the recording takes for a prompt
  // reaching the screen, and that must not come between a step and the
  // rest of the line typed before it.
  if (recording) {
    addConsumer(recordingConsumer());
  }
  return true;
}

bool outputFailed() { return recordingFailed(); }

}  // namespace listview
