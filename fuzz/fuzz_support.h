// What the fuzz targets share: keys taken from the fuzz data instead of a
// terminal, a heap that can be made to run out and that knows what a run
// left allocated, and an exit that returns to the harness.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Sends standard output to /dev/null, so that long runs stay quiet, and makes
// the in-memory file that stands in for standard input. Called once, from
// LLVMFuzzerInitialize.
void prepareConsole();

// Makes the console library read the `size` bytes at `data` as standard
// input, followed by the end of input.
void feedInput(const std::uint8_t* data, std::size_t size);

// The keys typed on the terminal from now on, one byte each time a key wait
// reads one (terminal_fuzz.cpp); once they are used up every wait gives
// console::noKey, as from a terminal that has gone away.
void setKeys(const std::uint8_t* keys, std::size_t count);

// From now on the heap grants `allowed` more blocks and then refuses every
// request; a negative value never refuses.
void limitHeap(long allowed);

// Releases every block that the code under test took and did not give back,
// and returns how many there were.
std::size_t releaseLeftovers();

// Runs `entry` (a program's renamed main) and returns its status; a call of
// exit inside it comes back here with the status given, and sets
// `calledExit`.
int runProgram(int (*entry)(), bool& calledExit);

}  // namespace fuzzing
