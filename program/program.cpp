/*
 * Reads the command line into a CommandLine value, then acts on it before the program's own work
 * begins. The parser reports through that value alone, so start is the one place here that writes
 * text or switches outputs on. A request for help, for the version or with a usage error ends in
 * start; a run request hands the settings to listview::switchOn. An exit handler registered at the
 * outset can still change the final status, long after start has returned.
 */
#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console.h"

namespace program {
namespace {

// What an option of the view asks for after its name: nothing, or
// "=addresses", "=moves", or both ("=moves,addresses"), each once.
struct ViewValues {
  // Set once the whole argument has been accepted. Until then the two flags below may hold part of
  // a refused list, so callers test this first.
  bool valid = false;
  bool addresses = false;
  bool moves = false;
};

// Matches one argument against one option name, then walks the comma-separated list after '='. For
// "--show=moves,addresses" the first pass finds the comma at 5, sets moves and drops 6 characters;
// the second finds no comma, sets addresses and ends the loop. A longer name such as "--shown" is
// refused because the next character is not '='.
ViewValues viewValues(std::string_view argument, std::string_view option) {
  ViewValues values;
  if (argument.substr(0, option.size()) != option) {
    return values;
  }
  std::string_view rest = argument.substr(option.size());
  if (rest.empty()) {
    values.valid = true;
    return values;
  }
  if (rest.front() != '=') {
    return values;
  }
  rest.remove_prefix(1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view value = rest.substr(0, comma);
    // An unknown value also binds to moves here, which does no harm because the test below returns
    // before anything is set. A flag that is already true means the value was given twice.
    bool& asked = value == "addresses" ? values.addresses : values.moves;
    if ((value != "addresses" && value != "moves") || asked) {
      return values;
    }
    asked = true;
    if (comma == std::string_view::npos) {
      break;
    }
    // After a trailing comma the rest is empty, so the next pass sees an empty value and refuses
    // the argument, just as it does for "--show=".
    rest.remove_prefix(comma + 1);
  }
  values.valid = true;
  return values;
}

}  // namespace

// Arguments are taken from left to right, and the first help, version or error ends the reading:
// "--bad --help" is a usage error, while "--help --bad" gives the help. When --show is repeated,
// the last one replaces the detail and moves of those before it. With no arguments the default
// request, run, stands.
CommandLine parseCommandLine(int argc, const char* const* argv) {
  using listview::Detail;
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      line.request = Request::help;
      return line;
    }
    if (argument == "--version") {
      line.request = Request::version;
      return line;
    }
    const ViewValues show = viewValues(argument, "--show");
    const ViewValues record = viewValues(argument, "--record");
    if (show.valid) {
      line.settings.show = true;
      line.settings.detail = show.addresses ? Detail::addresses : Detail::fields;
      line.settings.moves = show.moves;
    } else if (record.valid) {
      const auto wrong = [&](const std::string& what) {
        // Replaces the whole result, so settings gathered from earlier arguments do not travel
        // with an error.
        line =
            CommandLine{Request::usageError, {}, "option '" + std::string(argument) + "' " + what};
        return line;
      };
      // Tested before the file name, so a second --record at the end of the line is reported as
      // given twice, not as lacking a name.
      if (line.settings.record != nullptr) {
        return wrong("given twice");
      }
      if (i + 1 == argc) {
        return wrong("needs a file name");
      }
      // A file whose name begins with '-' is named as ./-name; '-' alone,
      // which often stands for standard output, names no file here.
      const std::string_view name = argv[i + 1];
      if (name == "-") {
        return wrong("needs a file name, not '-' (a file named - is written ./-)");
      }
      if (name.size() > 1 && name[0] == '-') {
        return wrong("needs a file name, not the option '" + std::string(name) + "'");
      }
      // Steps over the file name so that the loop does not read it as an argument. The setting
      // keeps argv's own pointer, not a copy, so argv's strings must outlive the settings.
      line.settings.record = argv[++i];
      line.settings.recordDetail = record.addresses ? Detail::addresses : Detail::fields;
      line.settings.recordMoves = record.moves;
    } else {
      line.request = Request::usageError;
      // A bad value list such as "--show=x" matched neither option above and is named here as an
      // unknown option. A lone "-" or an empty argument counts as unexpected instead.
      line.error = argument.size() > 1 && argument[0] == '-'
                       ? "unknown option '" + std::string(argument) + "'"
                       : "unexpected argument '" + std::string(argument) + "'";
      return line;
    }
  }
  return line;
}

std::string usageLine(const Info& info) {
  return "Usage: " + std::string(info.name) +
         " [--show | --show=addresses] [--record[=addresses] FILE.html]"
         " [--help] [--version]\n";
}

// The option names are plain text here, not shared with parseCommandLine, so a change to the
// accepted options or values has to be made in both places.
std::string helpText(const Info& info) {
  return usageLine(info) + std::string(info.name) + " - " + info.summary +
         "\n"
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
         "stays the same.\n";
}

namespace {

// Run last when the program ends, once the console has written and checked
// standard output: a page of --record that could not be written whole ends
// the program with the status of output that could not be written.
extern "C" void endAsTheOutputsLeftIt() {
  if (listview::outputFailed()) {
    // Calling std::exit again from an exit handler is undefined, so the status is forced with
    // _Exit. That neither flushes streams nor runs further handlers, which is why this must come
    // after the console's own end.
    std::_Exit(console::failureStatus);
  }
}

}  // namespace

int start(int argc, char** argv, const Info& info) {
  // Before the console starts, so that it runs after the console's own end.
  std::atexit(endAsTheOutputsLeftIt);
  // Exit handlers run in reverse order of registration. Were this call to come before the
  // registration above, the check on the page could end the process before the console had
  // finished with standard output.
  console::start();
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.request) {
    case Request::help:
    case Request::version: {
      // A failure to write is reported as for any output, when the program ends.
      const std::string text = line.request == Request::help
                                   ? helpText(info)
                                   : std::string(info.name) + " " + info.version + "\n";
      std::fputs(text.c_str(), stdout);
      return 0;
    }
    case Request::usageError:
      std::fprintf(stderr, "%s: %s\n%s", info.name, line.error.c_str(), usageLine(info).c_str());
      return 2;
    case Request::run:
      break;
  }
  // -1 cannot be mistaken for an exit status, so the caller goes on only when it sees a negative
  // value. A recording that lacks memory or a terminal view that does not open still gives -1; a
  // recording that fails to start gives 2.
  return listview::switchOn(line.settings, info.name) ? -1 : 2;
}

}  // namespace program
