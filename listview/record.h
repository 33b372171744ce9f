// --record: keeps the session as a page that replays it (see page.h), written
// as the session goes. After every step the page is rewritten whole beside
// itself and renamed over the old one, so whatever ends the process leaves a
// valid page of every step completed so far.
//
// The dialogue is taken as it happens: standard output through a copy taken
// beneath printf, puts and putchar (the output itself does not change by a
// byte), and what the person typed and the keys they pressed from the
// console's reads. A typed line shows where the program first read from it,
// as the terminal's echo shows it.
#pragma once

#include "snapshot.h"
#include "view.h"

namespace listview {

enum class RecordStart {
  on,           // recording
  outOfMemory,  // no memory to start with: said on the terminal; the program runs unrecorded
  failed,       // said on standard error; the program is to end with status 2
};

// Starts recording into the page at `path`: writes a first page, with no
// step yet, and starts taking the dialogue. When the page cannot be written,
// or the platform cannot copy standard output, writes one line saying so to
// standard error and returns failed, having changed nothing else. When it
// is memory that is missing, the program runs as it would without
// --record, and the terminal (if there is one) is told.
[[nodiscard]] RecordStart startRecording(const char* program, const char* path, Detail detail);

// The consumer that adds each step to the page, and the dialogue after the
// last step when the program ends.
Consumer recordingConsumer();

// Writes the page now, with the dialogue so far after its last step, as a
// session that may still go on: for a page that offers the session so far
// while the program waits.
void writeRecordNow();

}  // namespace listview
