// The hang guard: how long a test waits for a program before it takes the
// program for hung, and what the program was doing when it did.
//
// A time limit here only ever catches a hang; it never decides a result. A
// program of the suite answers in milliseconds, so the guard is set far
// beyond what a busy two-core machine needs, and scaled where programs run
// many times slower: under valgrind, under the sanitizers, through a
// launcher (Wine).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace dialogue {

// How long a whole run may take in a plain build before it counts as hung.
inline constexpr std::chrono::milliseconds kHangGuard{60000};

// How many times slower programs run here than in a plain build: 10 under
// valgrind's memcheck, 3 under AddressSanitizer or through a launcher, 1
// otherwise.
int hangGuardScale();

// What `pid` is doing, for the message of a wait that met its guard: its
// state and the system call it sleeps in, as /proc tells them, and how long
// it has run and how long it has waited for a processor.
std::string programState(pid_t pid);

}  // namespace dialogue
