// The command line, and the steps handed to every consumer switched on.
#include "view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "capture.h"
#include "record.h"
#include "terminal_view.h"

namespace listview {

namespace {

std::vector<Consumer> consumers;
Detail detailAsked = Detail::fields;
Snapshot previous;
bool hasPrevious = false;

WatchedLink watched{};
const void* lastSeen = nullptr;  // the node the watched link held at the last look

// Takes a step when the watched link has moved since the last look.
void lookAtWatched() {
  const void* now = watched.target(watched.place);
  if (now == lastSeen) {
    return;
  }
  lastSeen = now;
  ListWalk walk = watched.walk;
  walk.first = now;
  stepWalk(watched.caption, walk, {{watched.name, reinterpret_cast<Address>(now)}});
}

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
    } else if (argument == "--record" || argument == "--record=addresses") {
      if (i + 1 == argc) {
        line.request = Request::usageError;
        line.error = "option '" + std::string(argument) + "' needs a file name";
        return line;
      }
      line.settings.record = argv[++i];
      line.settings.recordDetail =
          argument == "--record" ? Detail::fields : Detail::addresses;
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
  return "Usage: " + std::string(info.name) + " [--show | --show=addresses] [--record[=addresses] FILE.html]"
         " [--help] [--version]\n";
}

std::string helpText(const ProgramInfo& info) {
  return usageLine(info) + std::string(info.name) + " - " + info.summary +
         "\n"
         "\n"
         "  --show            after every step, draw the list on the terminal\n"
         "  --show=addresses  the same, with each node's address and next link\n"
         "  --record FILE.html\n"
         "                    keep the session as a page that replays it, the list\n"
         "                    drawn after every step; rewritten after each step\n"
         "  --record=addresses FILE.html\n"
         "                    the same, with each node's address and next link\n"
         "  --help            write this help and end\n"
         "  --version         write the version and end\n"
         "\n"
         "The drawing goes to the terminal only, the page to its file: standard output\n"
         "stays the same.\n";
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
  if (line.settings.record != nullptr) {
    if (!startRecording(info.name, line.settings.record, line.settings.recordDetail)) {
      return 2;
    }
    addConsumer(recordingConsumer());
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

void watchWalk(const WatchedLink& link) {
  watched = link;
  lastSeen = link.target(link.place);
  console::beforeRead(lookAtWatched);
}

void unwatch() {
  if (watched.place == nullptr) {
    return;
  }
  lookAtWatched();
  console::beforeRead(nullptr);
  watched = WatchedLink{};
}

}  // namespace listview
