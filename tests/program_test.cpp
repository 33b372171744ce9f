// The command line every program takes, read in-process: each option, and
// what is refused. (The programs acting on it are tested as processes in
// show_test.cpp and record_test.cpp.)
#include "program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using listview::Detail;

// A row passes when its four expected values all match what parseCommandLine returned. The =moves
// rows only show that the option turns the terminal view on and leaves the detail alone; whether
// moves were asked for is compared in the next test.
TEST(CommandLine, EachArgumentIsReadOrRefused) {
  struct Case {
    // The arguments as typed after the program's name; their order matters.
    std::vector<const char*> args;
    // Arguments are read from the left, and the first that settles the request ends it: "--help
    // --bogus" is help with no error, while "--bogus --help" is a usage error.
    program::Request request;
    bool show;
    // The detail of the terminal view. The last --show decides, so "--show=addresses --show" is
    // back at fields.
    Detail detail;
    // The whole message, or empty when the row is accepted. A lone "-" is reported as an argument,
    // "-s" as an option.
    std::string error;
  };
  using program::Request;
  // The words after "--show=" may come in either order, each once and none empty:
  // "moves,addresses" and "addresses,moves" are read alike, while "moves,moves", "moves," and
  // nothing at all are refused. The message then quotes the whole option, not the word at fault.
  const Case cases[] = {
      {{}, Request::run, false, Detail::fields, ""},
      {{"--show"}, Request::run, true, Detail::fields, ""},
      {{"--show=addresses"}, Request::run, true, Detail::addresses, ""},
      {{"--show=addresses", "--show"}, Request::run, true, Detail::fields, ""},
      {{"--help"}, Request::help, false, Detail::fields, ""},
      {{"--show", "--version"}, Request::version, true, Detail::fields, ""},
      {{"--help", "--bogus"}, Request::help, false, Detail::fields, ""},
      {{"--bogus", "--help"},
       Request::usageError,
       false,
       Detail::fields,
       "unknown option '--bogus'"},
      {{"--show=colour"},
       Request::usageError,
       false,
       Detail::fields,
       "unknown option '--show=colour'"},
      {{"--show=moves"}, Request::run, true, Detail::fields, ""},
      {{"--show=moves,addresses"}, Request::run, true, Detail::addresses, ""},
      {{"--show=addresses,moves"}, Request::run, true, Detail::addresses, ""},
      {{"--show=move"}, Request::usageError, false, Detail::fields, "unknown option '--show=move'"},
      {{"--show=moves,moves"},
       Request::usageError,
       false,
       Detail::fields,
       "unknown option '--show=moves,moves'"},
      {{"--show="}, Request::usageError, false, Detail::fields, "unknown option '--show='"},
      {{"--show=moves,"},
       Request::usageError,
       false,
       Detail::fields,
       "unknown option '--show=moves,'"},
      {{"--record=moves,x", "a.html"},
       Request::usageError,
       false,
       Detail::fields,
       "unknown option '--record=moves,x'"},
      {{"-s"}, Request::usageError, false, Detail::fields, "unknown option '-s'"},
      {{"names.txt"},
       Request::usageError,
       false,
       Detail::fields,
       "unexpected argument 'names.txt'"},
      {{"-"}, Request::usageError, false, Detail::fields, "unexpected argument '-'"},
  };
  for (const Case& c : cases) {
    // The program's name takes the first place, as in main, so the empty row still passes a count
    // of 1 and "--show --version" a count of 3. No null pointer follows the last argument here:
    // the count alone says where they end.
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const program::CommandLine line =
        program::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // The row without arguments has no first element to name it by. Rows that open with the same
    // argument share this label.
    const std::string context = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.request, c.request) << context;
    EXPECT_EQ(line.settings.show, c.show) << context;
    EXPECT_EQ(line.settings.detail, c.detail) << context;
    // Compared for accepted rows too, where a leftover message would fail.
    EXPECT_EQ(line.error, c.error) << context;
  }
}

// "=moves" asks for each step's moves, of the terminal view and of the
// page each on its own, with or without the addresses.
TEST(CommandLine, MovesAreAskedOfEachViewOnItsOwn) {
  const struct {
    std::vector<const char*> args;
    // What --show asked for; recordMoves is the same for --record. The last row has both views on
    // and moves for the page only, so a flag shared between the two would fail it.
    bool moves;
    bool recordMoves;
    Detail recordDetail;
  } cases[] = {
      {{"--show"}, false, false, Detail::fields},
      {{"--show=moves"}, true, false, Detail::fields},
      {{"--show=moves", "--record", "a.html"}, true, false, Detail::fields},
      {{"--record=moves", "a.html"}, false, true, Detail::fields},
      {{"--record=moves,addresses", "a.html"}, false, true, Detail::addresses},
      {{"--show", "--record=addresses,moves", "a.html"}, false, true, Detail::addresses},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const program::CommandLine line =
        program::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Each row here has at least one argument, so the first can be taken unguarded.
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(line.request, program::Request::run) << line.error;
    EXPECT_EQ(line.settings.moves, c.moves);
    EXPECT_EQ(line.settings.recordMoves, c.recordMoves);
    EXPECT_EQ(line.settings.recordDetail, c.recordDetail);
  }
}

// --help, whole: the usage line, the summary, each option's lines and the
// note after them. (Every program writing it is tested in show_test.cpp.)
TEST(CommandLine, HelpSaysEachOptionWhole) {
  // The name is expected twice, in the usage line and before the summary. The version is given but
  // must not appear in the help.
  const program::Info info{"namebook", "a name directory", "1.2.3"};
  // Compared as one string, so a changed space or line break in the help fails until the same
  // change is made here.
  EXPECT_EQ(program::helpText(info),
            "Usage: namebook [--show | --show=addresses] [--record[=addresses] FILE.html] "
            "[--help] [--version]\n"
            "namebook - a name directory\n"
            "\n"
            "Options:\n"
            "  --show            after every step, draw the list on the terminal\n"
            "  --show=addresses  the same, with each node's address and next link\n"
            "  --show=moves      the same, and over each drawing the moves of the list\n"
            "                    operation: each line of code that moved a cursor or\n"
            "                    wrote a link, and where they point (=moves,addresses\n"
            "                    for both)\n"
            "  --record FILE.html\n"
            "                    keep the session as a page that replays it, the list\n"
            "                    drawn after every step; each step added as it is taken.\n"
            "                    A symbolic link is followed: the page replaces the\n"
            "                    file it names, as a new file (its hard links keep the\n"
            "                    old one). Refused: a folder, a device, a FIFO, a\n"
            "                    socket, a file the user may not write, and the file\n"
            "                    standard input reads or standard output or standard\n"
            "                    error writes\n"
            "  --record=addresses FILE.html\n"
            "                    the same, with each node's address and next link\n"
            "  --record=moves FILE.html\n"
            "                    the same, and each step's moves, one by one, beside\n"
            "                    the operation's source (=moves,addresses for both)\n"
            "  --help            write this help and end\n"
            "  --version         write the version and end\n"
            "\n"
            "The drawing goes to the terminal only, the page to its file: standard output\n"
            "stays the same.\n");
}

TEST(CommandLine, RecordTakesAFileNameAndItsOwnDetail) {
  const struct {
    std::vector<const char*> args;
    // Null in the refused rows, where it is never compared.
    const char* record;
    // The detail of the page, which is kept apart from the one --show sets.
    Detail detail;
    bool show;
    // The message quotes the option as typed, with its "=addresses". A second --record is refused
    // even with another detail, unlike a second --show. A name that starts with a hyphen is
    // refused after --record, but passes when written with "./" before it.
    std::string error;
  } cases[] = {
      {{"--record", "a.html"}, "a.html", Detail::fields, false, ""},
      {{"--record=addresses", "a.html"}, "a.html", Detail::addresses, false, ""},
      {{"--show", "--record", "./--b.html"}, "./--b.html", Detail::fields, true, ""},
      {{"--record", "./-"}, "./-", Detail::fields, false, ""},
      {{"--record", "-"},
       nullptr,
       Detail::fields,
       false,
       "option '--record' needs a file name, not '-' (a file named - is written ./-)"},
      {{"--record", "--show"},
       nullptr,
       Detail::fields,
       false,
       "option '--record' needs a file name, not the option '--show'"},
      {{"--record=addresses", "-x.html"},
       nullptr,
       Detail::fields,
       false,
       "option '--record=addresses' needs a file name, not the option '-x.html'"},
      {{"--record", "a.html", "--record", "b.html"},
       nullptr,
       Detail::fields,
       false,
       "option '--record' given twice"},
      {{"--record", "a.html", "--show", "--record=addresses", "b.html"},
       nullptr,
       Detail::fields,
       false,
       "option '--record=addresses' given twice"},
      {{"--record"}, nullptr, Detail::fields, false, "option '--record' needs a file name"},
      {{"--record=addresses"},
       nullptr,
       Detail::fields,
       false,
       "option '--record=addresses' needs a file name"},
      {{"--record=a.html"}, nullptr, Detail::fields, false, "unknown option '--record=a.html'"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const program::CommandLine line =
        program::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Many rows open with plain --record, so the last argument tells them apart better than the
    // first.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(line.error, c.error);
    // The table needs no column for the request: no row asks for help or the version, so an empty
    // error means run and any other a usage error.
    EXPECT_EQ(line.request, c.error.empty() ? program::Request::run : program::Request::usageError);
    if (c.error.empty()) {
      // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
      EXPECT_STREQ(line.settings.record, c.record);
      EXPECT_EQ(line.settings.recordDetail, c.detail);
      // Recording alone must leave the terminal view off: only the row that also gives --show
      // expects true.
      EXPECT_EQ(line.settings.show, c.show);
    }
  }
}

}  // namespace
