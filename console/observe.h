// What the console library's reads let others see: each byte and key they
// take from the person, and the moment before each read of standard input.
// A recording of the session, or a view of the program's list, listens here;
// the programs themselves never do.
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

// How many times the reads have come to a moment where the program may wait
// for the person: a read of standard input that could wait, or a key wait on
// the terminal. Only across such a moment has the person had time to change
// what the program keeps outside itself (a recording's page), so that is
// when it is worth looking at again.
unsigned long waitsSoFar();

// Called by the reads at each such moment, before they wait.
void noteWait();

}  // namespace console
