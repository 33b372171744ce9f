// What a recording of a session learns from the reads: what they take from
// the person, and when they are about to read.
#pragma once

namespace console {

// What the reads take from the person: a byte of standard input, or a key
// pressed at a key wait.
enum class Taken { typed, key };

// Receives, in order, each byte the reads of standard input consume (NUL
// bytes, which no read sees, excepted) and each key a key wait returns.
using InputObserver = void (*)(Taken what, unsigned char byte);

// Sets the observer of what the reads take; null stops observing.
void observeInput(InputObserver observer);

// Called by the reads; hands the byte to the observer, if there is one.
void noteTaken(Taken what, unsigned char byte);

// Called by the key waits with the key they return; notes it when it is
// one (not noKey) and returns it.
int noteKey(int key);

// Called before each read of standard input takes a byte, so that a consumer
// can act on what the program did since its last read.
using ReadHook = void (*)();

// Sets the hook called before the reads; null removes it.
void beforeRead(ReadHook hook);

// Called by the reads before they take a byte; calls the hook, if there is one.
void noteReading();

}  // namespace console
