#include "record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "observe.h"
#include "output_copy.h"
#include "page.h"
#include "save.h"
#include "svg.h"

namespace listview {
namespace {

// The line the person typed that the reads are taking. Its text stands, in
// a slot of its own, where its first byte was read; its bytes gather in
// `line`, and its slot is brought up to date (rendered) before the text is
// needed. A step taken while the line is read stands in `held` with the
// slot, until the line's end is read or the program shows a prompt. If the
// slot has gone to the page before the end of its line, what more is read of
// the line gets a slot of its own where it is read.
struct TypedLine {
  bool open = false;     // a line is being read
  bool slot = false;     // its text has a slot
  bool held = false;     // the slot stands in `held`, else in `dialogue`
  bool stale = false;    // bytes have come since it was last rendered
  bool written = false;  // a slot of the line has gone to the page
  std::size_t start = 0;
  std::size_t end = 0;
};

struct Recording {
  bool made = false;  // the page was made
  bool on = false;    // taking the dialogue and adding to the page
  const char* program = "";
  const char* path = "";
  Detail detail = Detail::fields;
  bool moves = false;           // each step's moves go to the page too
  NodeNumbering numbering;      // then: the page's numbers for the nodes
  std::size_t written = 0;      // steps on the page
  unsigned long checkedAt = 0;  // the reads' waits when the page was last checked
  std::size_t heldSteps = 0;    // steps in `held`
  int stopError = 0;            // why the page stopped before the session's end, or 0
  bool replaced = false;        // it stopped because its name came to name another file
  bool writeFailed = false;     // it stopped because it could not be written (else memory ran out)
  char lastOutput = '\n';       // the last byte the program wrote
  Buffer held;                  // steps not yet on the page, as HTML
  Buffer dialogue;              // the dialogue since the last step, as HTML
  Buffer line;                  // the typed line being read, as typed
  TypedLine typed;
  char carry[4] = {};  // output bytes of a character not yet whole
  std::size_t carried = 0;
  Buffer scratch;  // the text of the typed line, as HTML
  Buffer atExit;   // the last drawing, for the page's end
};

Recording recording;

std::size_t stepsTaken() { return recording.written + recording.heldSteps; }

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

// Says a failure of the record on the terminal (never on standard output).
// Builds its line on the stack: memory may be what ran out.
void tell(const char* problem, const char* reason) {
  char text[512];
  std::snprintf(text, sizeof text, "%s: %s %s (%s); it keeps the steps written before.\n",
                recording.program, problem, recording.path, reason);
  if (console::openTerminalOutput()) {
    console::writeTerminal(text);
  }
}

// Stops taking the dialogue and adding to the page, and gives back the
// memory the record held.
void stop() {
  recording.on = false;
  console::observeInput(nullptr);
  stopCopyingOutput();
  closePage();
  recording.numbering = NodeNumbering{};
  for (Buffer* buffer : {&recording.held, &recording.dialogue, &recording.line, &recording.scratch,
                         &recording.atExit}) {
    release(*buffer);
  }
}

// Gives up: the page keeps the steps written before.
void giveUp(int error, bool writing) {
  stop();
  recording.stopError = error;
  recording.writeFailed = writing;
  tell(writing ? "cannot write" : "cannot record into", std::strerror(error));
}

// Gives up on a page whose name has come to name another file: nothing
// more can be added to the page that name once led to.
void giveUpReplaced() {
  stop();
  recording.replaced = true;
  recording.writeFailed = true;
  char text[512];
  std::snprintf(text, sizeof text,
                "%s: %s was replaced by another file; nothing more is recorded.\n",
                recording.program, recording.path);
  if (console::openTerminalOutput()) {
    console::writeTerminal(text);
  }
}

// Whether the record's memory is whole; gives up when it ran out.
bool whole() {
  const Recording& r = recording;
  if (r.held.failed || r.dialogue.failed || r.line.failed || r.scratch.failed || r.atExit.failed) {
    giveUp(ENOMEM, false);
    return false;
  }
  return true;
}

void renderLine(bool ended);

// Whether the page can still be added to. It is looked at again only after
// the program may have waited for the person, who may have removed it
// meanwhile, and at the end (`last`), so a scripted run costs no call for it
// at each step; a page removed in the middle of one is found at its end.
bool pageThere(bool last) {
  const unsigned long waits = console::waitsSoFar();
  if (!last && waits == recording.checkedAt) {
    return true;
  }
  recording.checkedAt = waits;
  const PageError error = checkPage();
  if (error.replaced) {
    giveUpReplaced();
    return false;
  }
  if (error.error != 0) {
    giveUp(error.error, true);
    return false;
  }
  return true;
}

// Adds the steps held back to the page, with the typed line as read so far.
// `last`: these are the page's last bytes.
void writeHeld(bool last = false) {
  if (!recording.on || recording.held.size == 0) {
    return;
  }
  renderLine(false);
  if (!whole() || !pageThere(last)) {
    return;
  }
  const PageError error = appendPage(recording.held.data, recording.held.size);
  if (error.error != 0) {
    giveUp(error.error, true);
    return;
  }
  recording.written += recording.heldSteps;
  recording.heldSteps = 0;
  clear(recording.held);
  TypedLine& typed = recording.typed;
  if (typed.slot && typed.held) {
    typed.slot = false;
    typed.written = true;
  }
}

void onOutput(const char* bytes, std::size_t count) {
  if (recording.on && count > 0) {
    appendOutput(recording.dialogue, bytes, count);
    recording.lastOutput = bytes[count - 1];
  }
}

// A prompt has reached the screen: the program may now wait for the person,
// so the steps held back go to the page.
void onPrompted() { writeHeld(); }

// Brings the dialogue up to date with what the program has written.
void takeDialogue() {
  if (!takeOutput()) {
    recording.dialogue.failed = true;  // a part is missing: given up as memory run out
  }
}

// Brings the typed line's text in the page up to date. `ended`: its line
// end has been read (a carriage return before it is then not shown).
void renderLine(bool ended) {
  TypedLine& typed = recording.typed;
  if (!typed.slot || !typed.stale) {
    return;
  }
  std::size_t length = recording.line.size;
  if (ended && length > 0 && recording.line.data[length - 1] == '\r') {
    --length;
  }
  clear(recording.scratch);
  appendEscaped(recording.scratch, recording.line.data, length);
  Buffer& in = typed.held ? recording.held : recording.dialogue;
  replace(in, typed.start, typed.end, recording.scratch);
  typed.end = typed.start + recording.scratch.size;
  typed.stale = false;
}

void openSlot() {
  TypedLine& typed = recording.typed;
  typed.slot = true;
  typed.held = false;
  typed.start = appendTypedSlot(recording.dialogue);
  typed.end = typed.start;
  clear(recording.line);
}

void onTaken(console::Taken what, unsigned char byte) {
  if (!recording.on) {
    return;
  }
  takeDialogue();  // what was written before this read comes first
  if (what == console::Taken::key) {
    appendKey(recording.dialogue, byte);
    return;
  }
  TypedLine& typed = recording.typed;
  if (!typed.open) {
    typed = TypedLine{};
    typed.open = true;
  }
  const bool lineEnd = byte == '\n';
  // Blanks between the words of a line whose text is already on the page.
  const bool between = typed.written && (lineEnd || byte == ' ' || byte == '\t' || byte == '\r');
  if (!typed.slot && !between) {
    openSlot();
  }
  if (!lineEnd) {
    if (typed.slot) {
      const char text = static_cast<char>(byte);
      append(recording.line, &text, 1);
      typed.stale = true;
    }
    return;
  }
  typed.stale = typed.slot;
  renderLine(true);
  const bool held = typed.slot && typed.held;
  typed = TypedLine{};
  if (held) {
    writeHeld();
  }
}

void recordStep(const Snapshot& snapshot) {
  if (!recording.on) {
    return;
  }
  if (snapshot.atExit) {
    // The last drawing goes with the page's end, after the dialogue.
    clear(recording.atExit);
    appendAtExit(recording.atExit, snapshot, recording.detail);
    whole();
    return;
  }
  takeDialogue();
  renderLine(false);
  const std::size_t at =
      appendStep(recording.held, stepsTaken() + 1, snapshot, recording.detail, recording.dialogue,
                 recording.moves ? &recording.numbering : nullptr);
  if (!whole()) {
    return;
  }
  TypedLine& typed = recording.typed;
  if (typed.slot && !typed.held) {
    typed.held = true;  // it moved with the dialogue into the step
    typed.start += at;
    typed.end += at;
  }
  ++recording.heldSteps;
  clear(recording.dialogue);
  if (!typed.slot) {
    writeHeld();
  }
}

void finishRecording() {
  releaseSvgLayout();  // no drawing comes after the end
  if (!recording.on) {
    return;
  }
  takeDialogue();
  renderLine(false);
  appendPageEnd(recording.held, recording.dialogue, true, recording.atExit);
  recording.typed = TypedLine{};
  writeHeld(true);
  if (recording.on) {
    stop();
  }
}

// Memory ran out in the middle of a step or of the end: what the buffers
// hold may be half-made, so it is dropped unwritten, and the page keeps the
// steps before.
void recordOutOfMemory() {
  if (recording.on) {
    giveUp(ENOMEM, false);
  }
}

// At the program's end: says where the page is and how many steps it holds
// on the terminal, and a page that stopped early (or was never made, for
// want of memory) on standard error when there is no terminal. On the
// stack: memory may be what ran out.
extern "C" void sayWhereThePageIs() {
  const Recording& r = recording;
  const std::size_t steps = r.written;
  const char* plural = steps == 1 ? "" : "s";
  const char* lead = r.lastOutput == '\n' ? "" : "\n";
  char text[4096];
  if (!r.made) {
    std::snprintf(text, sizeof text, "%s: %s was not recorded: %s\n", r.program, r.path,
                  std::strerror(r.stopError));
  } else if (r.replaced) {
    // The name leads to another file now: it holds none of the steps.
    std::snprintf(text, sizeof text, "%s%s: %s was replaced by another file after %zu step%s %s\n",
                  lead, r.program, r.path, steps, plural,
                  steps == 1 ? "was recorded" : "were recorded");
  } else if (r.stopError == 0) {
    if (!pageIsAFile()) {
      return;
    }
    std::snprintf(text, sizeof text, "%s%s: %zu step%s recorded in %s\n", lead, r.program, steps,
                  plural, r.path);
  } else {
    std::snprintf(text, sizeof text, "%s%s: %s holds %zu step%s; %s stopped there: %s\n", lead,
                  r.program, r.path, steps, plural, r.writeFailed ? "writing it" : "the recording",
                  std::strerror(r.stopError));
  }
  if (console::openTerminalOutput()) {
    console::writeTerminal(text);
  } else if (r.stopError != 0 || r.replaced) {
    std::fputs(text + (text[0] == '\n' ? 1 : 0), stderr);
  }
}

// No memory to start recording with: said now on the terminal, and at the
// end as a page that stopped.
RecordStart noMemoryToStart() {
  tell("cannot record into", std::strerror(ENOMEM));
  recording.stopError = ENOMEM;
  std::atexit(sayWhereThePageIs);
  return RecordStart::outOfMemory;
}

}  // namespace

RecordStart startRecording(const char* program, const char* path, Detail detail, bool moves) {
  recording.program = program;
  recording.path = path;
  recording.detail = detail;
  // A step being added to the page is finished before a signal ends the
  // process, so no step is ever cut short but by a kill.
  console::finishWritesBeforeSignals();
  errno = 0;
  if (!copyOutput(OutputCopy{onOutput, onPrompted})) {
    if (errno == ENOMEM) {
      return noMemoryToStart();
    }
    std::fprintf(stderr, "%s: --record cannot copy standard output on this system\n", program);
    return RecordStart::failed;
  }
  recording.moves = moves;
  appendPageHead(recording.held, program, moves);
  const PageError error = recording.held.failed
                              ? PageError{ENOMEM}
                              : createPage(path, recording.held.data, recording.held.size);
  clear(recording.held);
  if (error.error != 0 || error.refusal != nullptr) {
    stop();
    if (error.error == ENOMEM) {
      return noMemoryToStart();
    }
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path,
                 error.refusal != nullptr ? error.refusal : std::strerror(error.error));
    return RecordStart::failed;
  }
  console::observeInput(onTaken);
  recording.checkedAt = console::waitsSoFar();
  recording.made = true;
  recording.on = true;
  std::atexit(sayWhereThePageIs);
  return RecordStart::on;
}

Consumer recordingConsumer() { return Consumer{recordStep, finishRecording, recordOutOfMemory}; }

bool recordingFailed() { return recording.writeFailed; }

void appendPageSoFar(Buffer& out) {
  if (!recording.on) {
    return;
  }
  takeDialogue();
  renderLine(false);
  append(out, recording.held);
  appendPageEnd(out, recording.dialogue, false);
}

}  // namespace listview
