// Every sample session of the documentation, run against the built program:
// those of the manual's page of the programs, docs/programs.md, and the one
// the README shows. The README's is a copy of one of the manual's, and a copy
// that is the same block is the same sample; one that is not is a sample of
// its own, so it is run all the same.
//
// A sample is a fenced block whose info string is "session <program>",
// optionally followed by "status=<n>". Its text is the terminal as the person
// sees it: "{text}" is a line typed on standard input (the line break after
// the closing brace is the Enter key's), and "‹k›" is one key pressed on the
// terminal. The block's last line break closes the block; what is left is
// the program's standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "recorded_page.h"
#include "shown_moves.h"

namespace {

struct Sample {
  std::string name;  // the program's, and the sample's number among its own
  std::string program;
  int status = -1;  // -1: not stated
  dialogue::Run run;
  std::string out;
  std::string shown;  // the block as the person sees it
};

const std::string kKeyOpen = "\u2039";
const std::string kKeyClose = "\u203a";

Sample parse(const std::string& info, const std::string& view) {
  Sample sample;
  std::istringstream words(info);
  words >> sample.program;
  for (std::string word; words >> word;) {
    if (word.rfind("status=", 0) == 0) {
      sample.status = std::stoi(word.substr(7));
    }
  }
  sample.run.program = sample.program;
  const std::string shown = view.empty() ? view : view.substr(0, view.size() - 1);
  sample.shown = shown;
  for (std::size_t i = 0; i < shown.size();) {
    if (shown[i] == '{') {
      const std::size_t close = shown.find('}', i);
      sample.run.input += shown.substr(i + 1, close - i - 1) + "\n";
      i = close + 1;
      if (i < shown.size() && shown[i] == '\n') {
        ++i;  // the Enter key's line break
      }
    } else if (shown.compare(i, kKeyOpen.size(), kKeyOpen) == 0) {
      const std::size_t key = i + kKeyOpen.size();
      sample.run.keys += shown[key];
      i = shown.find(kKeyClose, key) + kKeyClose.size();
    } else {
      sample.out += shown[i++];
    }
  }
  return sample;
}

// The files that hold sample sessions, in the order their samples are named.
const std::vector<std::string> kSampleFiles = {"docs/programs.md", "README.md"};

// The samples of one file, in order, unnamed.
std::vector<Sample> samplesOf(const std::string& file) {
  std::ifstream text(std::string(SUITE_SOURCE_DIR) + "/" + file);
  std::vector<Sample> samples;
  std::string line;
  while (std::getline(text, line)) {
    if (line.rfind("```session ", 0) != 0) {
      continue;
    }
    const std::string info = line.substr(11);
    std::string view;
    while (std::getline(text, line) && line != "```") {
      view += line + "\n";
    }
    samples.push_back(parse(info, view));
  }
  return samples;
}

bool sameSample(const Sample& a, const Sample& b) {
  return a.program == b.program && a.status == b.status && a.shown == b.shown;
}

// Every sample once, named by its program and its number among that
// program's samples.
std::vector<Sample> readSamples() {
  std::vector<Sample> samples;
  for (const std::string& file : kSampleFiles) {
    for (Sample& sample : samplesOf(file)) {
      std::size_t nth = 1;
      bool seen = false;
      for (const Sample& before : samples) {
        nth += before.program == sample.program ? 1 : 0;
        seen = seen || sameSample(before, sample);
      }
      if (!seen) {
        sample.name = sample.program + "_" + std::to_string(nth);
        samples.push_back(std::move(sample));
      }
    }
  }
  return samples;
}

void PrintTo(const Sample& sample, std::ostream* os) { *os << sample.name; }

// One test a sample, named by its program, so that `-R <program>` runs it.
class ReadmeSample : public testing::TestWithParam<Sample> {};

TEST_P(ReadmeSample, IsWhatTheProgramDoes) {
  const Sample& sample = GetParam();
  if (const std::string why = dialogue::whyNotHere(sample.run); !why.empty()) {
    GTEST_SKIP() << "not run here: the sample of " << why;
  }
  const dialogue::Outcome outcome = dialogue::run(sample.run);
  EXPECT_EQ(outcome.out, sample.out) << dialogue::describe(sample.run, outcome);
  EXPECT_EQ(outcome.err, "");
  EXPECT_FALSE(outcome.timedOut);
  if (sample.status >= 0) {
    EXPECT_EQ(outcome.status, sample.status);
  }
}

// The page this build's own program records of `sample` with no terminal,
// given `record` (--record or --record=moves): what the programs run
// through a launcher (Windows ones) must record too.
std::string pageRecordedHere(const Sample& sample, const std::string& record,
                             const std::string& folder) {
  const std::string input = folder + "/input.txt";
  const std::string page = folder + "/here.html";
  std::ofstream(input, std::ios::binary) << sample.run.input;
  const std::string command = "setsid " SUITE_BIN_DIR "/" + sample.program + " " + record + " " +
                              page + " < " + input + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return support::readRecordedPage(page).html;
}

std::string trimmed(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  const std::size_t end = line.find_last_not_of(" \t");
  return start == std::string::npos ? std::string{} : line.substr(start, end - start + 1);
}

// Each move a page shows names its statement's line: that line of the file
// as the repository has it, and a statement, not the brace that ends a
// block (a mark placed after one). Returns how many moves it shows.
std::size_t expectMovesShowTheirLines(const support::RecordedPage& recorded) {
  std::map<std::string, std::vector<std::string>> files;
  std::size_t moves = 0;
  for (const support::PageStepMoves& step : recorded.moves) {
    for (const support::PageMove& move : step.shown) {
      if (move.more) {
        continue;
      }
      ++moves;
      auto file = files.find(move.file);
      if (file == files.end()) {
        file = files.emplace(move.file, support::sourceLines(move.file)).first;
      }
      const std::vector<std::string>& lines = file->second;
      const bool inFile = move.line >= 1 && static_cast<std::size_t>(move.line) <= lines.size();
      EXPECT_TRUE(inFile) << move.file << ":" << move.line;
      if (!inFile) {
        continue;
      }
      EXPECT_EQ(move.code, trimmed(lines[static_cast<std::size_t>(move.line) - 1]))
          << move.file << ":" << move.line;
      EXPECT_NE(move.code, "}") << move.file << ":" << move.line;
    }
  }
  return moves;
}

// A recorded page holds the sample session as the block shows it, and one
// step for each list the terminal view draws; standard output stays the
// same, with the moves too. Through a launcher, the page is the one this
// build's program records.
TEST_P(ReadmeSample, RecordsTheSameDialogueAndEachStep) {
  const Sample& sample = GetParam();
  const std::regex drawnStep(" step ([0-9]+)[: ]");
  std::string notRun;
  const struct {
    const char* show;  // null: without --show
    const char* record;
  } variants[] = {{"--show", "--record"}, {nullptr, "--record"}, {nullptr, "--record=moves"}};
  for (const auto& variant : variants) {
    const bool show = variant.show != nullptr;
    SCOPED_TRACE(std::string(variant.record) +
                 (show ? std::string(" with ") + variant.show : std::string(" without --show")));
    support::ScratchFolder folder;
    const std::string page = folder.path + "/session.html";
    dialogue::Run run = sample.run;
    run.args = {variant.record, page};
    if (show) {
      run.args.insert(run.args.begin(), variant.show);
    }
    if (const std::string why = dialogue::whyNotHere(run); !why.empty()) {
      notRun += "\n  the sample of " + why;
      continue;
    }
    const dialogue::Outcome outcome = dialogue::run(run);
    EXPECT_EQ(outcome.out, sample.out) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.err, "");
    if (sample.status >= 0) {
      EXPECT_EQ(outcome.status, sample.status);
    }
    const support::RecordedPage recorded = support::readRecordedPage(page);
    EXPECT_TRUE(recorded.complete && recorded.finished);
    // A typed line ends with its Enter, for which the block's closing line
    // break stands when the sample ends with it.
    const bool endsTyped = !sample.shown.empty() && sample.shown.back() == '}';
    EXPECT_EQ(recorded.dialogue, sample.shown + (endsTyped ? "\n" : ""));
    EXPECT_GT(recorded.steps, 0U);
    // With =moves, each move shown has its cursors' drawing too.
    const std::size_t moves = expectMovesShowTheirLines(recorded);
    EXPECT_EQ(moves > 0, std::string(variant.record) == "--record=moves");
    EXPECT_EQ(recorded.svgs, recorded.steps + moves);
    if (dialogue::launched()) {
      EXPECT_EQ(recorded.html, pageRecordedHere(sample, variant.record, folder.path));
    }
    // The page ends with what the program never released, as the terminal
    // does.
    EXPECT_EQ(recorded.atExit.rfind("at exit: ", 0), 0U) << recorded.atExit;
    EXPECT_TRUE(recorded.atExitDrawn);
    if (show) {
      std::size_t drawn = 0;
      for (std::sregex_iterator match(outcome.tty.begin(), outcome.tty.end(), drawnStep), end;
           match != end; ++match) {
        EXPECT_EQ(std::stoul((*match)[1]), ++drawn);
      }
      EXPECT_EQ(recorded.steps, drawn) << dialogue::escape(outcome.tty);
      EXPECT_NE(outcome.tty.find(" " + recorded.atExit + " "), std::string::npos)
          << dialogue::escape(outcome.tty);
    }
  }
  if (!notRun.empty()) {
    GTEST_SKIP() << "not run here:" << notRun;
  }
}

// With --show, and with its moves too, standard output is byte for byte
// the sample's, and the list is drawn on the terminal instead.
TEST_P(ReadmeSample, IsTheSameWithShow) {
  const Sample& sample = GetParam();
  for (const char* show : {"--show", "--show=moves"}) {
    SCOPED_TRACE(show);
    dialogue::Run run = sample.run;
    run.args = {show};
    const dialogue::Outcome outcome = dialogue::run(run);
    EXPECT_EQ(outcome.out, sample.out) << dialogue::describe(run, outcome);
    EXPECT_EQ(outcome.err, "");
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_NE(outcome.tty.find(" step 1"), std::string::npos) << dialogue::describe(run, outcome);
    if (sample.status >= 0) {
      EXPECT_EQ(outcome.status, sample.status);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeSample, testing::ValuesIn(readSamples()),
                         [](const testing::TestParamInfo<Sample>& param) {
                           return param.param.name;
                         });

// Each file the samples are read from holds some: a file moved or renamed
// fails here instead of leaving its samples quietly unread.
TEST(Manual, EveryFileOfSamplesHoldsSome) {
  for (const std::string& file : kSampleFiles) {
    EXPECT_FALSE(samplesOf(file).empty()) << file;
  }
}

// The README and the manual's pages, by their names in the source folder.
std::vector<std::string> documentationPages() {
  std::vector<std::string> pages = {"README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(SUITE_SOURCE_DIR "/docs")) {
    if (entry.path().extension() == ".md") {
      pages.push_back("docs/" + entry.path().filename().string());
    }
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// A page's text with its fenced code blocks left out, so that a sample is
// never read as a link or a heading.
std::string proseOf(const std::string& page) {
  std::ifstream text(std::string(SUITE_SOURCE_DIR) + "/" + page);
  std::string prose;
  bool fenced = false;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
    } else if (!fenced) {
      prose += line + "\n";
    }
  }
  return prose;
}

// The anchors of a page's headings, made as the Markdown renderers of code
// hosts make them: lower case, each blank a hyphen, and every other
// character but letters, digits, hyphens and underscores dropped.
std::set<std::string> anchorsOf(const std::string& page) {
  std::set<std::string> anchors;
  std::istringstream prose(proseOf(page));
  for (std::string line; std::getline(prose, line);) {
    if (line.rfind('#', 0) != 0 || line.find("# ") == std::string::npos) {
      continue;
    }
    std::string anchor;
    for (const char c : line.substr(line.find("# ") + 2)) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == ' ') {
        anchor += '-';
      } else if (std::isalnum(byte) != 0 || c == '-' || c == '_' || byte >= 0x80) {
        anchor += static_cast<char>(std::tolower(byte));
      }
    }
    anchors.insert(anchor);
  }
  return anchors;
}

// The file that a link of `page` to `file` leads to, by its name in the
// source folder; an empty `file` is the page itself.
std::string linkedFile(const std::string& page, const std::string& file) {
  if (file.empty()) {
    return page;
  }
  return (std::filesystem::path(page).parent_path() / file).lexically_normal().generic_string();
}

// Every link of the README and of the manual leads to a file that is
// installed with them (the README, the licence, what docs/ holds), so that
// it works in the source tree and in the installed documentation alike;
// a link into a page leads to one of its headings.
TEST(Manual, EveryLinkLeadsToAnInstalledFile) {
  const std::regex link(R"(\]\(([^()\s]+)\))");
  const std::filesystem::path source = SUITE_SOURCE_DIR;
  std::size_t links = 0;
  for (const std::string& page : documentationPages()) {
    const std::string prose = proseOf(page);
    for (std::sregex_iterator match(prose.begin(), prose.end(), link), end; match != end; ++match) {
      const std::string target = (*match)[1];
      if (target.find("://") != std::string::npos) {
        continue;
      }
      ++links;
      SCOPED_TRACE(page);
      SCOPED_TRACE(target);
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const std::string linked = linkedFile(page, file);
      EXPECT_TRUE(linked == "README.md" || linked == "LICENSE" || linked.rfind("docs/", 0) == 0)
          << "not installed with the documentation: " << linked;
      EXPECT_TRUE(std::filesystem::is_regular_file(source / linked)) << "no such file: " << linked;
      if (hash != std::string::npos) {
        EXPECT_EQ(anchorsOf(linked).count(target.substr(hash + 1)), 1U)
            << "no such heading in " << linked;
      }
    }
  }
  // Links the pattern no longer finds would leave nothing checked.
  EXPECT_GT(links, 0U) << "no link to a file found in the README and the manual";
}

}  // namespace
