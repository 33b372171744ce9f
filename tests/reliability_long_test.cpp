// Long runs: a generated script of a million operations through each menu
// program. The run must complete with the records it should hold at the
// end, and its peak memory must stay close to that of a short run that ends
// holding the same records: memory follows the records held, not the
// operations performed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "texts.h"

namespace {

constexpr long kOperations = 1000000;
constexpr long kHeld = 100;  // records held at the end of both runs
// What the long run may take beyond the short one: far less than a block
// left behind for each of its operations would need.
constexpr long kSlackKilobytes = 2048;

// Keys typed together, taken by the key waits that follow. A chunk ends with
// the key of an insertion, whose card is read after the program drops what
// was typed ahead (keys included): the next chunk is typed only once the
// program asks for its next key.
struct KeyChunk {
  std::string keys;
};

struct LongCase {
  const char* name;
  std::string program;
  // The script: `operations` operations ending with kHeld records held,
  // the last of them a listing of those records.
  std::function<std::string(long operations)> script;
  // How the output ends then: the final listing and what follows it.
  std::function<std::string(long operations)> tail;
  std::string leave;     // input that leaves the program then
  std::string leaveOut;  // and what the program writes as it leaves
  std::string keys;      // typed at the key waits after `leave`
  int status;
  bool terminal = false;  // whether the program has a terminal for its key waits
  // For a program that reads its menu choice as a key: the keys of the
  // script, in chunks, each typed once the program has written keyPrompt
  // for every key of the chunk before.
  std::function<std::vector<KeyChunk>(long operations)> keyChunks;
  std::string keyPrompt;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

// --- The pattern of every script -------------------------------------------

// Every script uses ids 0, 1, 2, ... in turn: each id is inserted; from the
// kHeld-th on, the id kHeld before it is removed; every thousandth id is
// probed (shown, searched for, or looked for in vain). Each is one
// operation, and the script leaves room for one more, the final listing.
// Returns the input the three functions give, in that order.
std::string generated(long operations, const std::function<std::string(long id)>& insert,
                      const std::function<std::string(long id)>& remove,
                      const std::function<std::string(long id)>& probe) {
  std::string script;
  long done = 0;
  for (long id = 0; done + 1 < operations; ++id) {
    script += insert(id);
    ++done;
    if (id >= kHeld) {
      script += remove(id - kHeld);
      ++done;
    }
    if (id % 1000 == 0) {
      script += probe(id);
      ++done;
    }
  }
  return script;
}

// How many ids a script of `operations` uses; the last kHeld of them are
// held at the end.
long idsUsed(long operations) {
  long done = 0;
  long id = 0;
  while (done + 1 < operations) {
    done += 1 + (id >= kHeld ? 1 : 0) + (id % 1000 == 0 ? 1 : 0);
    ++id;
  }
  return id;
}

// --- staffroll -------------------------------------------------------------

// Insertions at the rear, and from the kHeld-th on each followed by the
// deletion of the oldest, with a display now and then: the list never holds
// more than kHeld + 1 records.
std::string rosterScript(long operations) {
  return generated(
             operations,
             [](long id) { return "2 " + std::to_string(id) + " Ada Bea Cy 30 250.5 1\n"; },
             [](long id) { return "1 " + std::to_string(id) + "\n"; },
             [](long id) { return "3 " + std::to_string(id) + "\n"; }) +
         "4\n";
}

std::string rosterHeld(long operations) {
  std::string ids;
  const long used = idsUsed(operations);
  for (long kept = used - kHeld; kept < used; ++kept) {
    ids += std::to_string(kept) + " ";
  }
  return ids;
}

// --- studentbook -----------------------------------------------------------

// Insertions at the back, each followed from the kHeld-th on by the
// deletion of the first record, with a search now and then.
std::string studentScript(long operations) {
  return generated(
             operations, [](long id) { return "1\n2\n" + std::to_string(id) + " Ann 3\n"; },
             [](long id) { return "2\n" + std::to_string(id) + "\n"; },
             [](long id) {
               return "3\n" + std::to_string(id) + "\n" + std::to_string(id) + " Ann 3\n";
             }) +
         "4\n";
}

std::string studentTail(long operations) {
  std::string list = " Linked List is \nStart->";
  const long used = idsUsed(operations);
  for (long id = used - kHeld; id < used; ++id) {
    list += "[" + std::to_string(id) + ",Ann,3]->";
  }
  return list + "Null\n" + texts::studentbook::pause + texts::studentbook::pass;
}

// --- namebook --------------------------------------------------------------

std::string nameScript(long operations) {
  return generated(
             operations,
             [](long id) { return "1\nn" + std::to_string(id) + " " + std::to_string(id) + "\n"; },
             [](long id) { return "2\nn" + std::to_string(id) + "\n"; },
             [](long id) { return "4\nn" + std::to_string(id) + "\n"; }) +
         "3\n";
}

std::string nameTail(long operations) {
  std::string list;
  const long used = idsUsed(operations);
  for (long id = used - kHeld; id < used; ++id) {
    list += texts::namebook::shown("n" + std::to_string(id), id);
  }
  return list + texts::namebook::menu;
}

// --- staffcards ------------------------------------------------------------

std::string card(long number) { return texts::staffcards::card(number, "Ann Lee", "Clerk"); }

// Cards pushed in front, each followed from the kHeld-th on by the deletion
// of the oldest (the last card); every thousandth card a search for a number
// no card holds marks the end of a chunk of keys.
std::string cardScript(long operations) {
  return generated(
      operations, [](long id) { return std::to_string(id) + "\nAnn Lee\nClerk\n"; },
      [](long id) { return std::to_string(id) + "\n"; },
      [](long id) { return "-" + std::to_string(id + 1) + "\n"; });
}

std::string cardTail(long operations) {
  std::string cards;
  const long used = idsUsed(operations);
  for (long id = used - 1; id >= used - kHeld; --id) {
    cards += card(id);
  }
  return cards + texts::staffcards::choice;
}

// The menu keys of cardScript: 1 to insert, 2 to delete, 4 to search, cut
// into chunks after each insertion, then 3 to list the cards held.
std::vector<KeyChunk> cardKeys(long operations) {
  std::vector<KeyChunk> chunks;
  KeyChunk chunk;
  generated(
      operations,
      [&](long) {
        chunk.keys += '1';
        chunks.push_back(chunk);
        chunk = KeyChunk{};
        return "";
      },
      [&](long) {
        chunk.keys += '2';
        return "";
      },
      [&](long) {
        chunk.keys += '4';
        return "";
      });
  chunk.keys += '3';
  chunks.push_back(chunk);
  return chunks;
}

std::vector<LongCase> longCases() {
  return {
      {"staffroll", "staffroll", rosterScript,
       [](long operations) { return "Option= " + rosterHeld(operations) + texts::staffroll::pass; },
       "0\n", "", "", 0},
      {"studentbook", "studentbook", studentScript, studentTail, "5\n", texts::studentbook::end, "",
       5},
      {"namebook", "namebook", nameScript, nameTail, "0\n", "", "", 0},
      {"staffcards", "staffcards", cardScript, cardTail, "", "", "5", 0, true, cardKeys,
       texts::staffcards::choice},
  };
}

// Runs `script` to its end, samples the program's memory while it waits
// there for input, then sends `leave` and lets it end.
dialogue::Outcome runHeld(const LongCase& c, long operations) {
  dialogue::Session session({.program = c.program,
                             .keys = c.keys,
                             .terminal = c.terminal,
                             .closeInput = false,
                             .hangGuard = dialogue::milliseconds{300000},
                             .outputTail = 1 << 16});
  session.send(c.script(operations));
  if (c.keyChunks) {
    // Counted from the first prompt on, which comes before any key is taken.
    EXPECT_TRUE(session.waitForOutput(c.keyPrompt));
    for (const KeyChunk& chunk : c.keyChunks(operations)) {
      const std::size_t from = session.outputGiven();
      session.type(chunk.keys);
      if (!session.waitForOutputCount(from, c.keyPrompt, chunk.keys.size())) {
        ADD_FAILURE() << "the program never took the keys " << chunk.keys;
        break;
      }
    }
  }
  const bool reached = session.waitForOutput(c.tail(operations));
  if (c.keyChunks) {
    session.waitForKeyWait();
  } else {
    session.waitForInputRead();
  }
  session.send(c.leave);
  session.closeInput();
  for (const char key : c.keys) {
    session.pressKey(key);
  }
  dialogue::Outcome outcome = session.finish();
  EXPECT_TRUE(reached) << "the script's end was never reached";
  return outcome;
}

class MillionOperations : public testing::TestWithParam<LongCase> {};

TEST_P(MillionOperations, EndWithTheRecordsHeldAndMemoryInProportionToThem) {
  if (dialogue::underMemcheck()) {
    GTEST_SKIP() << "too slow under memcheck";
  }
  const LongCase& c = GetParam();
  const dialogue::Run described{.program = c.program, .keys = c.keys};
  const dialogue::Outcome outcome = runHeld(c, kOperations);
  const std::string tail = c.tail(kOperations) + c.leaveOut;
  ASSERT_FALSE(outcome.timedOut) << dialogue::describe(described, outcome);
  EXPECT_EQ(outcome.status, c.status) << dialogue::describe(described, outcome);
  EXPECT_EQ(outcome.err, "");
  ASSERT_GE(outcome.out.size(), tail.size());
  EXPECT_EQ(outcome.out.substr(outcome.out.size() - tail.size()), tail)
      << dialogue::describe(described, outcome);

  // The same records at the end after a few hundred operations.
  const dialogue::Outcome shortOutcome = runHeld(c, 3 * kHeld);
  ASSERT_EQ(shortOutcome.status, c.status) << dialogue::describe(described, shortOutcome);
  ASSERT_GT(outcome.peakKilobytes, 0);
  ASSERT_GT(shortOutcome.peakKilobytes, 0);
  // AddressSanitizer's quarantine holds freed blocks back, so the peaks are
  // compared in a plain build only; the run itself is checked in both.
  if (dialogue::canPreloadAllocator()) {
    EXPECT_LE(outcome.peakKilobytes, shortOutcome.peakKilobytes + kSlackKilobytes)
        << "peak memory after " << kOperations << " operations: " << outcome.peakKilobytes
        << " KiB; after " << 3 * kHeld << ": " << shortOutcome.peakKilobytes << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, MillionOperations, testing::ValuesIn(longCases()),
                         support::CaseName());

}  // namespace
