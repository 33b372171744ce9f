/*
 * Runs a dialogue case and compares each part of its outcome with non-fatal checks, so one
 * mismatch does not hide the rest, and builds the four variants of a run that must all give the
 * same output.
 */
#include "table.h"

namespace dialogue {

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Outcome expectDialogue(const Case& c) {
  Outcome outcome = run(c.run);
  EXPECT_EQ(outcome.out, c.out) << describe(c.run, outcome);
  EXPECT_EQ(outcome.status, c.status) << describe(c.run, outcome);
  EXPECT_EQ(outcome.keysSent, c.run.keys.size()) << describe(c.run, outcome);
  EXPECT_EQ(outcome.err, c.err) << describe(c.run, outcome);
  EXPECT_EQ(outcome.tty, c.tty.value_or(c.run.keys)) << describe(c.run, outcome);
  return outcome;
}

std::vector<Case> readingNothing(const Run& run, const std::string& out,
                                 const std::string& prefix) {
  // The length 10 is needed because the text holds a NUL, where a plain conversion would stop
  // after two bytes.
  const std::string ignored = std::string("1\n\0\xff abc\r\n", 10) + std::string(10000, '9');
  Run ignoredInput = run;
  ignoredInput.input = ignored;
  Run leftOpen = ignoredInput;
  leftOpen.closeInput = false;
  Run noTerminal = ignoredInput;
  noTerminal.terminal = false;
  return {{prefix + "NoInput", run, out},
          {prefix + "InputIsIgnored", ignoredInput, out},
          {prefix + "NeverWaitsForInput", leftOpen, out},
          {prefix + "NoTerminal", noTerminal, out}};
}

}  // namespace dialogue
