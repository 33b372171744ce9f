// Included ahead of every source of a program under fuzzing: its malloc,
// calloc, free and exit go to the harness (fuzz_support.cpp), which can make
// the heap run out, releases what a run leaves behind and turns exit into a
// return to the harness, so one process can run the program many times.
#pragma once

#include <cstddef>
#include <cstdlib>

extern "C" void* fuzzing_malloc(std::size_t size);
extern "C" void* fuzzing_calloc(std::size_t count, std::size_t size);
extern "C" void fuzzing_free(void* block);
[[noreturn]] extern "C" void fuzzing_exit(int status);

// The program spells them std::malloc and so on.
namespace std {  // NOLINT(cert-dcl58-cpp)
using ::fuzzing_calloc;
using ::fuzzing_exit;
using ::fuzzing_free;
using ::fuzzing_malloc;
}  // namespace std

#define malloc fuzzing_malloc
#define calloc fuzzing_calloc
#define free fuzzing_free
#define exit fuzzing_exit
