/*
 * Checks a session's list moves in two forms, the terminal's text and the recorded page, against
 * moves a test builds from the program's own source. Expected moves start as source lines, where a
 * statement is searched for to get its line number, so edits that shift lines need no change in
 * the tests. The session is then run twice, the terminal text is parsed back into moves, and both
 * forms are compared step by step. Long lists are first shortened by the same rule for both, while
 * the page's data is compared in full.
 */
#include "shown_moves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

#include "recorded_page.h"
#include "report.h"
#ifdef _WIN32
#include "skip.h"
#endif

namespace support {
namespace {

// Strips leading blanks and tabs alone, so a statement given to moveOf must match its line to the
// very end, trailing comment included. A line of nothing but blanks becomes empty.
std::string trimmed(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string{} : line.substr(start);
}

}  // namespace

std::vector<std::string> sourceLines(const std::string& path) {
  // A file that does not open is not reported here: the loop ends at once, and moveOf then fails
  // for want of a line.
  std::ifstream file(std::string(SUITE_SOURCE_DIR) + "/" + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

Move moveOf(const std::vector<std::string>& source, const std::string& after,
            const std::string& statement, std::string where) {
  std::size_t at = 0;
  while (at < source.size() && source[at].find(after) == std::string::npos) {
    ++at;
  }
  // Goes on from the line that holds `after`, which may itself be the statement, as with a loop's
  // head. When no line holds `after`, `at` is already source.size() and control falls to the
  // failure below.
  for (; at < source.size(); ++at) {
    if (trimmed(source[at]) == statement) {
      return {static_cast<int>(at + 1), statement, std::move(where)};
    }
  }
  ADD_FAILURE() << "no line '" << statement << "' after '" << after << "'";
  return {0, statement, std::move(where)};
}

MovesIn::MovesIn(const std::string& path) : lines(sourceLines(path)) {}

Move MovesIn::operator()(const std::string& after, const std::string& statement,
                         std::string where) const {
  return moveOf(lines, after, statement, std::move(where));
}

std::vector<Move> MovesIn::walk(const std::string& after, const std::string& first,
                                const std::string& next, const std::string& cursor,
                                const std::vector<std::string>& names) const {
  std::vector<Move> moves;
  moves.reserve(names.size());
  for (const std::string& name : names) {
    std::string where = cursor;
    where.append(" -> ").append(name);
    // For names Al and Bo this gives `first` with "cursor -> Al", then `next` with "cursor -> Bo".
    // Each search starts at `after` again, so all later nodes share the line of `next`.
    moves.push_back((*this)(after, moves.empty() ? first : next, std::move(where)));
  }
  return moves;
}

std::vector<Move> joined(std::initializer_list<std::vector<Move>> parts) {
  std::vector<Move> moves;
  for (const std::vector<Move>& part : parts) {
    moves.insert(moves.end(), part.begin(), part.end());
  }
  return moves;
}

std::vector<Move> movesOnTerminal(const std::string& terminal, std::size_t step) {
  std::string text;
  for (const char c : terminal) {
    // A terminal ends lines with "\r\n"; a '\r' left in would keep the patterns below from
    // matching, since '.' does not match it.
    if (c != '\r') {
      text += c;
    }
  }
  std::vector<Move> moves;
  // The newline in front ties the header to the start of a line, and the ": " after the number
  // keeps step 1 from being found in step 12.
  const std::size_t header = text.find("\n-- step " + std::to_string(step) + ": ");
  if (header == std::string::npos) {
    return moves;
  }
  std::istringstream lines(text.substr(text.find('\n', header + 1) + 1));
  // The code is matched lazily, up to the first run of three blanks: "  12  p = q;   p -> Bo"
  // gives 12, "p = q;" and "p -> Bo".
  const std::regex move("^ *([0-9]+)  (.*?)   (.*)$");
  const std::regex more("^\\.\\.\\. [0-9,]+ more moves \\.\\.\\.$");
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_match(line, found, move)) {
      moves.push_back({std::stoi(found[1]), found[2], found[3]});
    } else if (std::regex_match(line, more)) {
      // The same form shownOf gives its counting line, so the two compare field by field.
      moves.push_back({0, "", line});
    } else {
      // The first line of another form ends the step's moves, which keeps those of later steps
      // out.
      break;
    }
  }
  return moves;
}

#ifdef _WIN32

void expectMoves(const dialogue::Run&, const std::vector<StepMoves>&) {
  skipTest(
      "runs a program on a pseudo-terminal: on Windows the dialogue tests run from the Linux "
      "build against these programs under Wine (test preset windows-dialogue)");
}

#else

namespace {

// The moves a view shows of `all`: every one, or of more than seven the
// first and last three and, between them, the line that counts the others.
std::vector<Move> shownOf(const std::vector<Move>& all) {
  // Eight moves become three, a count of 2 and three more, so the result never has more than seven
  // entries.
  if (all.size() <= 7) {
    return all;
  }
  std::vector<Move> shown(all.begin(), all.begin() + 3);
  std::string count = std::to_string(all.size() - 6);
  // Works from the right, so that an inserted comma does not shift the places still to come:
  // 1234567 becomes 1234,567, then 1,234,567.
  for (std::size_t at = count.size(); at > 3; at -= 3) {
    count.insert(at - 3, ",");  // 1,006
  }
  shown.push_back({0, "", "... " + count + " more moves ..."});
  shown.insert(shown.end(), all.end() - 3, all.end());
  return shown;
}

// The names a move's `where` gives, each the word before an arrow.
std::vector<std::string> namesIn(const std::string& where) {
  std::vector<std::string> names;
  const std::string arrow = " -> ";
  for (std::size_t at = where.find(arrow); at != std::string::npos;
       at = where.find(arrow, at + arrow.size())) {
    // Searches from before the arrow's own leading blank. In "prev -> Al  stop -> Cy" the first
    // search finds no blank, giving "prev"; the second stops at the blank before "stop".
    const std::size_t start = where.rfind(' ', at - 1);
    names.push_back(where.substr(start == std::string::npos ? 0 : start + 1,
                                 at - (start == std::string::npos ? 0 : start + 1)));
  }
  return names;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Resumes after the inserted text, so a `to` that contains `from` is not replaced again. `from`
  // must not be empty, as an empty string is found at every place.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string listed(const std::vector<Move>& moves) {
  std::string text;
  for (const Move& move : moves) {
    text += "  " + std::to_string(move.line) + "  " + move.code + "   " + move.where + "\n";
  }
  return text;
}

// The terminal's moves of one step against those expected: the same
// lines, where each name points, and the code, which a narrow line cuts
// short with "...".
void expectOnTerminal(const std::vector<Move>& expected, const std::vector<Move>& shown) {
  // Guards the indexing below. A failed ASSERT leaves just this function, so the caller still goes
  // on to check the page.
  ASSERT_EQ(shown.size(), expected.size()) << "expected:\n"
                                           << listed(expected) << "shown:\n"
                                           << listed(shown);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("move line " + std::to_string(i + 1) + ": " + expected[i].code);
    EXPECT_EQ(shown[i].line, expected[i].line);
    EXPECT_EQ(shown[i].where, expected[i].where);
    const std::string& code = shown[i].code;
    // "p = p->ne..." passes for "p = p->next;" because what precedes the dots begins the expected
    // code. A bare "..." does not count as cut, since its empty beginning would match any
    // statement.
    const bool cut = code.size() > 3 && code.compare(code.size() - 3, 3, "...") == 0 &&
                     expected[i].code.rfind(code.substr(0, code.size() - 3), 0) == 0;
    EXPECT_TRUE(code == expected[i].code || cut) << code;
  }
}

void expectOnPage(const std::vector<Move>& expected, const PageStepMoves& page) {
  const std::vector<Move> shown = shownOf(expected);
  ASSERT_EQ(page.shown.size(), shown.size()) << "expected:\n" << listed(shown);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("move item " + std::to_string(i + 1) + ": " + shown[i].code);
    const PageMove& item = page.shown[i];
    if (shown[i].line == 0) {
      EXPECT_TRUE(item.more);
      EXPECT_EQ(item.where, replaced(shown[i].where, "...", "\u2026"));
      continue;
    }
    EXPECT_FALSE(item.more);
    EXPECT_EQ(item.line, shown[i].line);
    EXPECT_EQ(item.code, shown[i].code);
    EXPECT_EQ(item.where, replaced(shown[i].where, " -> ", " \u2192 "));
    EXPECT_EQ(item.names, namesIn(shown[i].where));
  }
  // Every move in the step's data, those left out of the items too.
  ASSERT_EQ(page.all.size(), expected.size()) << "expected:\n" << listed(expected);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("move " + std::to_string(i + 1) + " of the data: " + expected[i].code);
    EXPECT_EQ(page.all[i].line, expected[i].line);
    EXPECT_EQ(page.all[i].where, replaced(expected[i].where, " -> ", " \u2192 "));
    EXPECT_EQ(page.all[i].names, namesIn(expected[i].where));
  }
}

// Sets the environment for the run and puts it back: the terminal's
// drawing in ASCII without colour.
struct PlainTerminal {
  PlainTerminal() {
    for (const char* name : {"LC_ALL", "NO_COLOR", "TERM"}) {
      const char* value = std::getenv(name);
      // Copied before any variable is set, since setenv may invalidate what getenv returned. An
      // unset variable is kept apart from an empty one, so that the destructor can remove it
      // again.
      saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("LC_ALL", "C", 1);
    setenv("NO_COLOR", "1", 1);
    setenv("TERM", "xterm", 1);
  }
  ~PlainTerminal() {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // A copy would put the environment back a second time, at the end of its own life.
  PlainTerminal(const PlainTerminal&) = delete;
  PlainTerminal& operator=(const PlainTerminal&) = delete;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace

void expectMoves(const dialogue::Run& run, const std::vector<StepMoves>& steps) {
  dialogue::Run shown = run;
  shown.args = {"--show=moves"};
  dialogue::Outcome outcome;
  {
    // Lives for this block alone: the environment is back before the recording run starts.
    const PlainTerminal plain;
    outcome = dialogue::run(shown);
  }
  ASSERT_FALSE(outcome.timedOut) << dialogue::describe(shown, outcome);
  EXPECT_EQ(outcome.err, "");
  const std::string& terminal = outcome.tty;
  // Steps are numbered without gaps, so looking for the next number is enough: with three steps
  // expected, "step 4" must not appear.
  EXPECT_EQ(terminal.find("\n-- step " + std::to_string(steps.size() + 1) + ": "),
            std::string::npos)
      << "more steps than " << steps.size() << ":\n"
      << terminal;

  ScratchFolder folder;
  const std::string path = folder.path + "/moves.html";
  dialogue::Run recorded = run;
  recorded.args = {"--record=moves", path};
  const dialogue::Outcome recording = dialogue::run(recorded);
  EXPECT_FALSE(recording.timedOut) << dialogue::describe(recorded, recording);
  const RecordedPage page = readRecordedPage(path);
  ASSERT_TRUE(page.complete && page.finished) << page.html;
  // Not fatal, so the terminal is still checked when the page has too few steps; the loop tests
  // `i` before it uses the page.
  EXPECT_EQ(page.moves.size(), steps.size());

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const StepMoves& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(step.step) + ": " + step.operation);
    // Ties the step's number, used to search the terminal, to `i`, which picks the page's step;
    // out of order, the two would be checked against different steps.
    ASSERT_EQ(step.step, i + 1) << "the steps are listed in order, from 1";
    const std::string header =
        "\n-- step " + std::to_string(step.step) + ": " + step.operation + " - ";
    EXPECT_NE(terminal.find(header), std::string::npos) << terminal;
    expectOnTerminal(shownOf(step.moves), movesOnTerminal(terminal, step.step));
    if (i < page.moves.size()) {
      EXPECT_NE(page.captions[i].find(step.operation), std::string::npos) << page.captions[i];
      expectOnPage(step.moves, page.moves[i]);
    }
  }
}

#endif

}  // namespace support
