#include "record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "buffer.h"
#include "capture.h"
#include "page.h"

namespace listview {
namespace {

// Where the typed line being read stands: none is open; one is open (its
// bytes gather in `line`, and what the program writes meanwhile in
// `after`); or one has been shown before its end was read.
enum class Line { none, open, shown };

struct Recording {
  bool on = false;
  bool broken = false;  // memory ran out: the page keeps the steps before
  bool writeFailed = false;
  const char* program = "";
  const char* path = "";
  Detail detail = Detail::fields;
  std::size_t steps = 0;
  Buffer sections;  // the steps so far, as HTML
  Buffer dialogue;  // the dialogue since the last step, as HTML
  Buffer line;      // the typed line being read, as typed
  Buffer after;     // the dialogue written while it is read, as HTML
  Line lineState = Line::none;
  char carry[4] = {};  // output bytes of a character not yet whole
  std::size_t carried = 0;
  Buffer frame;  // the head, then the end, of the page being written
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
  if (!recording.on) {
    return;
  }
  appendOutput(recording.lineState == Line::open ? recording.after : recording.dialogue, bytes,
               count);
}

// Puts the open typed line into the dialogue, then what was written while
// it was read. `ended`: its line end has been read.
void closeLine(bool ended) {
  if (recording.lineState == Line::open) {
    std::size_t length = recording.line.size;
    if (ended && length > 0 && recording.line.data[length - 1] == '\r') {
      --length;
    }
    appendTyped(recording.dialogue, recording.line.data, length);
    append(recording.dialogue, recording.after);
    clear(recording.line);
    clear(recording.after);
  }
  recording.lineState = ended ? Line::none : Line::shown;
}

void onTaken(console::Taken what, unsigned char byte) {
  if (!recording.on) {
    return;
  }
  std::fflush(stdout);  // what was written before this read comes first
  if (what == console::Taken::key) {
    if (recording.lineState == Line::open) {
      closeLine(false);
    }
    appendKey(recording.dialogue, byte);
    return;
  }
  const bool lineEnd = byte == '\n';
  switch (recording.lineState) {
    case Line::none:
      if (lineEnd) {
        appendTyped(recording.dialogue, "", 0);
        return;
      }
      break;
    case Line::open:
      if (lineEnd) {
        closeLine(true);
        return;
      }
      break;
    case Line::shown:
      if (lineEnd) {
        recording.lineState = Line::none;
        return;
      }
      break;
  }
  recording.lineState = Line::open;
  const char typed = static_cast<char>(byte);
  append(recording.line, &typed, 1);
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

// Gives up when memory has run out: the page on disk keeps the steps before.
bool outOfMemory() {
  const Recording& r = recording;
  if (r.sections.failed || r.dialogue.failed || r.line.failed || r.after.failed || r.frame.failed) {
    recording.broken = true;
    recording.on = false;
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
  std::fflush(stdout);
  if (recording.lineState == Line::open) {
    closeLine(false);
  }
  appendStep(recording.sections, recording.steps + 1, snapshot, recording.detail,
             recording.dialogue);
  if (outOfMemory()) {
    return;
  }
  ++recording.steps;
  clear(recording.dialogue);
  rewrite(false);
}

void finishRecording() {
  if (!recording.on) {
    return;
  }
  std::fflush(stdout);
  if (recording.lineState == Line::open) {
    closeLine(false);
  }
  if (!outOfMemory()) {
    rewrite(true);
  }
  recording.on = false;
}

}  // namespace

bool startRecording(const char* program, const char* path, Detail detail) {
  recording.program = program;
  recording.path = path;
  recording.detail = detail;
  if (!console::copyOutput(onOutput)) {
    std::fprintf(stderr, "%s: --record cannot copy standard output on this system\n", program);
    return false;
  }
  // A first page, with no step yet: proves at once that the path can be
  // written.
  const int error = writePage(false);
  if (error != 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path, std::strerror(error));
    return false;
  }
  console::observeInput(onTaken);
  recording.on = true;
  return true;
}

Consumer recordingConsumer() { return Consumer{recordStep, finishRecording}; }

}  // namespace listview
