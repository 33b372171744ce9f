// The table of dialogue cases: each case names a run and what it must give,
// and one call runs it and makes the four checks every dialogue test makes
// (standard output, the exit status with every key taken, standard error,
// and what the terminal shows).
//
// tests/README.md shows a test file using it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue.h"

namespace dialogue {

struct Case {
  std::string name;  // the case's name in the test's name
  Run run;
  std::string out;  // standard output, byte for byte
  int status = 0;   // the exit status
  std::string err = {};
  // What the terminal shows; without it, the keys typed (each echoed as
  // typed, or none when no key is typed).
  std::optional<std::string> tty = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* os);

// Runs the case and checks its output, status, standard error and
// terminal, and that every key was taken. Returns the outcome for checks of
// the test's own.
Outcome expectDialogue(const Case& c);

class Table : public testing::TestWithParam<Case> {};

// The cases of a program that reads nothing, each giving `out`: no input;
// input it must ignore (NUL and invalid bytes, Windows line endings, a long
// run of digits); that input with standard input left open, on which a
// program that waited for it would hang (its hang guard then says it sleeps
// in a read of standard input); and no controlling terminal. `prefix` starts each case's name.
std::vector<Case> readingNothing(const Run& run, const std::string& out,
                                 const std::string& prefix = "");

}  // namespace dialogue
