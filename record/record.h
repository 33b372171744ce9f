// --record: keeps the session as a page that replays it (see page.h),
// written as the session goes: the page's head when the recording starts,
// each step added at the end of the file once it is taken, and the page's
// end when the program ends. Whatever ends the process, even a kill, leaves
// a valid page of every step written so far; a part cut short never shows.
//
// The dialogue is taken as it happens: standard output through a copy taken
// beneath printf, puts and putchar (the output itself does not change by a
// byte), and what the person typed and the keys they pressed from the
// console's reads. A typed line shows, whole, where the program first read
// from it, as the terminal's echo shows it: a step taken while the rest of
// that line is still to be read is held back until it has been read, or
// until the program shows its next prompt.
#pragma once

#include "buffer.h"
#include "consumer.h"
#include "snapshot.h"

namespace listview {

enum class RecordStart {
  on,           // recording
  outOfMemory,  // no memory to start with: said on the terminal; the program runs unrecorded
  failed,       // said on standard error; the program is to end with status 2
};

// Starts recording into the page at `path`: writes the page's head and
// starts taking the dialogue. When the page cannot be written there, or the
// platform cannot copy standard output, writes one line saying so to
// standard error and returns failed, having changed nothing else. When it
// is memory that is missing, the program runs as it would without
// --record, and the terminal (if there is one) is told.
//
// When the program ends, one line says where the page is and how many steps
// it holds, on the terminal; a page that stopped being written before the
// end (a write failed, memory ran out, or its name came to name another
// file) is said on the terminal, or on standard error when there is none.
// With `moves`, each step's moves go to the page too (moves_html.h).
[[nodiscard]] RecordStart startRecording(const char* program, const char* path, Detail detail,
                                         bool moves = false);

// The consumer that adds each step to the page, and the dialogue after the
// last step when the program ends.
Consumer recordingConsumer();

// Whether a write of the page failed, so that it holds less than the session.
[[nodiscard]] bool recordingFailed();

// Appends what the page lacks to be whole now: the steps not yet written,
// the dialogue since the last step and the page's end, saying the session
// goes on. The page written so far followed by these bytes is the page of
// the session up to now. Nothing when not recording.
void appendPageSoFar(Buffer& out);

}  // namespace listview
