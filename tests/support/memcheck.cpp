/*
 * Decides whether a run goes under valgrind, supplies the words that start it, and turns its log
 * into test failures. checksMemory() builds on underMemcheck(), which needs SUITE_MEMCHECK to be
 * exactly "1". After the run, judgeMemcheck() reads the log text from the Outcome, first for
 * errors, then for blocks left.
 */
#include "memcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "dialogue.h"
#include "sanitizer.h"
#include "suite_programs.h"

namespace dialogue {
namespace {

// The number in valgrind's "ERROR SUMMARY: N errors", or -1 without one.
long memcheckErrors(const std::string& log) {
  const std::string marker = "ERROR SUMMARY: ";
  // The last summary counts if the log holds several.
  const std::size_t at = log.rfind(marker);
  if (at == std::string::npos) {
    return -1;
  }
  return std::strtol(log.c_str() + at + marker.size(), nullptr, 10);
}

}  // namespace

bool keepsBlocksToItsEnd(const std::string& program) {
  return std::any_of(suite::kPrograms.begin(), suite::kPrograms.end(),
                     [&program](const suite::Program& listed) {
                       return listed.name == program && listed.keepsBlocks;
                     });
}

bool underMemcheck() {
  if (kWithAddressSanitizer || launched()) {
    return false;
  }
  const char* setting = std::getenv("SUITE_MEMCHECK");
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}

bool checksMemory(const Run& run) {
  // A failAfter of 0 is already a limit; only a negative one means none.
  return underMemcheck() && run.failAfter < 0 && !run.countAllocations;
}

std::vector<std::string> memcheckCommand(const std::string& logFile) {
  // Leaks are kept out of the error count, so judgeMemcheck() judges them apart, by the log's
  // text.
  return {"valgrind",
          "--tool=memcheck",
          "--log-file=" + logFile,
          "--leak-check=full",
          "--show-leak-kinds=all",
          "--errors-for-leak-kinds=none",
          "--track-origins=yes",
          "--num-callers=30"};
}

void judgeMemcheck(const Run& run, const Outcome& outcome) {
  if (outcome.timedOut || outcome.signal == SIGKILL) {
    return;  // killed: valgrind had no chance to report
  }
  const long errors = memcheckErrors(outcome.memcheck);
  // A missing summary (-1) fails a program that ended by itself, but not one that died of a
  // signal.
  if (errors > 0 || (errors < 0 && outcome.signal == 0)) {
    ADD_FAILURE() << "memcheck found " << errors << " error(s) in " << run.program
                  << " (-1: no report)\n"
                  << outcome.memcheck;
  }
  const bool endedByItself = outcome.signal == 0;
  if (endedByItself && run.releasesEverything && !keepsBlocksToItsEnd(run.program) &&
      outcome.memcheck.find("All heap blocks were freed") == std::string::npos) {
    ADD_FAILURE() << run.program << " left blocks on the heap\n" << outcome.memcheck;
  }
}

}  // namespace dialogue
