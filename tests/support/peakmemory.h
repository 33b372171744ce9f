// The peak memory of a program a dialogue test runs, read from /proc.
#pragma once

#include <sys/types.h>

namespace dialogue {

// The program's peak resident memory in KiB ("VmHWM" of /proc), or -1
// while the process has not yet become the program (before exec it still
// holds the memory of the test process it was forked from) or is gone.
long peakMemory(pid_t pid);

}  // namespace dialogue
