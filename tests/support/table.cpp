#include "table.h"

namespace dialogue {

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Outcome expectDialogue(const Case& c) {
  const Outcome outcome = run(c.run);
  EXPECT_EQ(outcome.out, c.out) << describe(c.run, outcome);
  EXPECT_EQ(outcome.status, c.status) << describe(c.run, outcome);
  EXPECT_EQ(outcome.keysSent, c.run.keys.size()) << describe(c.run, outcome);
  EXPECT_EQ(outcome.err, c.err) << describe(c.run, outcome);
  EXPECT_EQ(outcome.tty, c.tty.value_or(c.run.keys)) << describe(c.run, outcome);
  return outcome;
}

}  // namespace dialogue
