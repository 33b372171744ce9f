#include "record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "buffer.h"
#include "capture.h"
#include "page.h"

namespace listview {
namespace {

// The typed line being read shows where its first byte was read, as the
// terminal's echo shows it; the program may write, and steps may pass,
// before the rest of it is read. Its bytes gather in `line`, and its text in
// the page is brought up to date (rendered) before the page is written.
struct TypedLine {
  bool open = false;
  bool stale = false;       // bytes have come since it was last rendered
  bool inSections = false;  // its text stands in `sections`, else in `dialogue`
  std::size_t start = 0;    // where its text stands there
  std::size_t end = 0;
};

struct Recording {
  bool on = false;
  bool writeFailed = false;
  const char* program = "";
  const char* path = "";
  Detail detail = Detail::fields;
  std::size_t steps = 0;
  Buffer sections;  // the steps so far, as HTML
  Buffer dialogue;  // the dialogue since the last step, as HTML
  Buffer line;      // the typed line being read, as typed
  TypedLine typed;
  char carry[4] = {};  // output bytes of a character not yet whole
  std::size_t carried = 0;
  Buffer scratch;  // the text of the typed line, as HTML
  Buffer frame;    // the head, then the end, of the page being written
};

Recording recording;

void appendOutput(Buffer& out, const char* bytes, std::size_t count) {
  std::size_t i = 0;
  while (recording.carried > 0 && i < count) {
    recording.carry[recording.carried++] = bytes[i++];
    const bool whole = wholeCharacters(recording.carry, recording.carried) == recording.carried;
    if (whole || recording.carried == sizeof recording.carry) {
      appendEscaped(out, recording.carry, recording.carried);
      recording.carried = 0;
    }
  }
  const std::size_t whole = i + wholeCharacters(bytes + i, count - i);
  appendEscaped(out, bytes + i, whole - i);
  std::memcpy(recording.carry, bytes + whole, count - whole);
  recording.carried = count - whole;
}

void onOutput(const char* bytes, std::size_t count) {
  if (recording.on) {
    appendOutput(recording.dialogue, bytes, count);
  }
}

// Brings the typed line's text in the page up to date. `ended`: its line
// end has been read (a carriage return before it is then not shown).
void renderLine(bool ended) {
  TypedLine& typed = recording.typed;
  if (!typed.open || !typed.stale) {
    return;
  }
  std::size_t length = recording.line.size;
  if (ended && length > 0 && recording.line.data[length - 1] == '\r') {
    --length;
  }
  clear(recording.scratch);
  appendEscaped(recording.scratch, recording.line.data, length);
  Buffer& in = typed.inSections ? recording.sections : recording.dialogue;
  replace(in, typed.start, typed.end, recording.scratch);
  typed.end = typed.start + recording.scratch.size;
  typed.stale = false;
}

void onTaken(console::Taken what, unsigned char byte) {
  if (!recording.on) {
    return;
  }
  console::flushOutput();  // what was written before this read comes first
  if (what == console::Taken::key) {
    appendKey(recording.dialogue, byte);
    return;
  }
  TypedLine& typed = recording.typed;
  if (!typed.open) {
    typed = TypedLine{true, false, false, appendTypedSlot(recording.dialogue), 0};
    typed.end = typed.start;
    clear(recording.line);
  }
  if (byte == '\n') {
    typed.stale = true;
    renderLine(true);
    typed.open = false;
    return;
  }
  const char text = static_cast<char>(byte);
  append(recording.line, &text, 1);
  typed.stale = true;
}

// Says a failure of the record on the terminal (never on standard output).
void tell(const char* problem, const char* reason) {
  char text[512];
  std::snprintf(text, sizeof text, "%s: %s %s (%s); it keeps the steps written before.\n",
                recording.program, problem, recording.path, reason);
  console::tellTerminal(text);
}

// Writes the whole page; returns 0 or the error number.
int writePage(bool finished) {
  clear(recording.frame);
  appendPageHead(recording.frame, recording.program, recording.steps);
  const std::size_t headSize = recording.frame.size;
  appendPageEnd(recording.frame, recording.dialogue, finished);
  if (recording.frame.failed) {
    return ENOMEM;
  }
  const console::Piece pieces[] = {
      {recording.frame.data, headSize},
      {recording.sections.data, recording.sections.size},
      {recording.frame.data + headSize, recording.frame.size - headSize},
  };
  return console::replaceFile(recording.path, pieces, sizeof pieces / sizeof pieces[0]);
}

// Stops taking the dialogue and gives back the memory the record held.
void stop() {
  recording.on = false;
  console::observeInput(nullptr);
  console::stopCopyingOutput();
  for (Buffer* buffer : {&recording.sections, &recording.dialogue, &recording.line,
                         &recording.scratch, &recording.frame}) {
    release(*buffer);
  }
}

// Gives up when memory has run out: the page on disk keeps the steps before.
bool outOfMemory() {
  const Recording& r = recording;
  if (r.sections.failed || r.dialogue.failed || r.line.failed || r.scratch.failed ||
      r.frame.failed) {
    stop();
    tell("cannot record into", std::strerror(ENOMEM));
    return true;
  }
  return false;
}

void rewrite(bool finished) {
  const int error = writePage(finished);
  if (error == ENOMEM && outOfMemory()) {
    return;
  }
  if (error != 0 && !recording.writeFailed) {
    recording.writeFailed = true;  // said once; later steps try again
    tell("cannot write", std::strerror(error));
  }
}

void recordStep(const Snapshot& snapshot, Detail /*shown*/) {
  if (!recording.on) {
    return;
  }
  console::flushOutput();
  renderLine(false);
  const std::size_t at = appendStep(recording.sections, recording.steps + 1, snapshot,
                                    recording.detail, recording.dialogue);
  if (outOfMemory()) {
    return;
  }
  TypedLine& typed = recording.typed;
  if (typed.open && !typed.inSections) {
    typed.inSections = true;  // it moved with the dialogue into the step
    typed.start += at;
    typed.end += at;
  }
  ++recording.steps;
  clear(recording.dialogue);
  rewrite(false);
}

// Writes the page with the dialogue so far after the last step.
void writeDialogueSoFar(bool finished) {
  console::flushOutput();
  renderLine(false);
  if (!outOfMemory()) {
    rewrite(finished);
  }
}

void finishRecording() {
  if (!recording.on) {
    return;
  }
  writeDialogueSoFar(true);
  stop();
}

// Memory ran out in the middle of a step or of the end: what the buffers
// hold may be half-made, so it is dropped unwritten, and the page on disk
// keeps the steps before.
void recordOutOfMemory() {
  if (recording.on) {
    stop();
    tell("cannot record into", std::strerror(ENOMEM));
  }
}

}  // namespace

RecordStart startRecording(const char* program, const char* path, Detail detail) {
  recording.program = program;
  recording.path = path;
  recording.detail = detail;
  errno = 0;
  if (!console::copyOutput(onOutput)) {
    if (errno == ENOMEM) {
      tell("cannot record into", std::strerror(ENOMEM));
      return RecordStart::outOfMemory;
    }
    std::fprintf(stderr, "%s: --record cannot copy standard output on this system\n", program);
    return RecordStart::failed;
  }
  // A first page, with no step yet: proves at once that the path can be
  // written.
  const int error = writePage(false);
  if (error != 0) {
    stop();
    if (error == ENOMEM) {
      tell("cannot record into", std::strerror(ENOMEM));
      return RecordStart::outOfMemory;
    }
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path, std::strerror(error));
    return RecordStart::failed;
  }
  console::observeInput(onTaken);
  recording.on = true;
  return RecordStart::on;
}

Consumer recordingConsumer() { return Consumer{recordStep, finishRecording, recordOutOfMemory}; }

void writeRecordNow() {
  if (recording.on) {
    writeDialogueSoFar(false);
  }
}

}  // namespace listview
