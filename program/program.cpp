#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console.h"

namespace program {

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
    if (argument == "--show") {
      line.settings.show = true;
      line.settings.detail = Detail::fields;
    } else if (argument == "--show=addresses") {
      line.settings.show = true;
      line.settings.detail = Detail::addresses;
    } else if (argument == "--record" || argument == "--record=addresses") {
      const auto wrong = [&](const std::string& what) {
        line =
            CommandLine{Request::usageError, {}, "option '" + std::string(argument) + "' " + what};
        return line;
      };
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
      line.settings.record = argv[++i];
      line.settings.recordDetail = argument == "--record" ? Detail::fields : Detail::addresses;
    } else {
      line.request = Request::usageError;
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

std::string helpText(const Info& info) {
  return usageLine(info) + std::string(info.name) + " - " + info.summary +
         "\n"
         "\n"
         "Options:\n"
         "  --show            after every step, draw the list on the terminal\n"
         "  --show=addresses  the same, with each node's address and next link\n"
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
    std::_Exit(console::failureStatus);
  }
}

}  // namespace

int start(int argc, char** argv, const Info& info) {
  // Before the console starts, so that it runs after the console's own end.
  std::atexit(endAsTheOutputsLeftIt);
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
  return listview::switchOn(line.settings, info.name) ? -1 : 2;
}

}  // namespace program
