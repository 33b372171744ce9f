// The command line, and the steps handed to every consumer switched on.
#include "view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal_view.h"

namespace listview {

namespace {

std::vector<Consumer> consumers;
Detail detailAsked = Detail::fields;
Snapshot previous;
bool hasPrevious = false;

extern "C" void finishConsumers() {
  for (const Consumer& consumer : consumers) {
    if (consumer.finish != nullptr) {
      consumer.finish();
    }
  }
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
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

std::string usageLine(const ProgramInfo& info) {
  return "Usage: " + std::string(info.name) + " [--show | --show=addresses] [--help] [--version]\n";
}

std::string helpText(const ProgramInfo& info) {
  return usageLine(info) + std::string(info.name) + " - " + info.summary +
         "\n"
         "\n"
         "  --show            after every step, draw the list on the terminal\n"
         "  --show=addresses  the same, with each node's address and next link\n"
         "  --help            write this help and end\n"
         "  --version         write the version and end\n"
         "\n"
         "The drawing goes to the terminal only: standard output stays the same.\n";
}

int begin(int argc, char** argv, const ProgramInfo& info) {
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
  detailAsked = line.settings.detail;
  if (line.settings.show && openTerminalView()) {
    addConsumer({drawOnTerminal, nullptr});
  }
  return -1;
}

void addConsumer(Consumer consumer) {
  if (consumers.empty()) {
    std::atexit(finishConsumers);
  }
  consumers.push_back(consumer);
}

bool active() { return !consumers.empty(); }

void stepWalk(const char* caption, const ListWalk& list, const std::vector<NamedAddress>& links) {
  Snapshot snapshot = capture(list, links, hasPrevious ? &previous : nullptr);
  snapshot.caption = caption == nullptr ? "" : caption;
  for (const Consumer& consumer : consumers) {
    consumer.step(snapshot, detailAsked);
  }
  previous = std::move(snapshot);
  hasPrevious = true;
}

}  // namespace listview
