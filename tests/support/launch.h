// Starting the program of a run: a session leader that owns the terminal
// (when there is one) starts the program as a job in its foreground, and
// reports on it to the test through a pipe until it ends.
#pragma once

#include <string>

namespace dialogue {

struct Run;

// What the session leader tells the test about the program.
struct Report {
  char kind;  // 'p': the program's pid; 's': stopped; 'x': wait status
  int value;
};

// The program's standard streams and where the leader reports.
struct Wiring {
  int in;
  int out;
  int err;
  int reports;
  const char* terminal;  // the pseudo-terminal's slave name, or null for none
};

// Where the run's helpers write: the preloaded allocator's count, and
// valgrind's log (each empty when not used).
struct Files {
  std::string count;
  std::string memcheckLog;
};

// In the session leader, after fork: takes the terminal, starts the program
// and reports on it until it ends.
[[noreturn]] void lead(const Run& run, const Files& files, const Wiring& wiring);

}  // namespace dialogue
