// The command line, and the steps handed to every consumer switched on.
#include "view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "console.h"
#include "observe.h"
#include "record.h"
#include "terminal_view.h"

namespace listview {

namespace {

// A fixed array: switching a consumer on needs no memory.
Consumer consumers[mostConsumers];
// The first consumerCount slots are in use, without gaps and in the order added; switchOff closes
// the gap it makes.
std::size_t consumerCount = 0;
Detail detailAsked = Detail::fields;
// The snapshot of the last step, handed to capture along with the next list; it counts only while
// hasPrevious is true.
Snapshot previous;
bool hasPrevious = false;

WatchedLink watched{};
const void* lastSeen = nullptr;  // the node the watched link held at the last look

// Takes a step when the watched link has moved since the last look.
void lookAtWatched() {
  const void* now = watched.target(watched.place);
  // Only the address in the link is compared, so a node changed in place takes no step.
  if (now == lastSeen || !active()) {  // no consumer left: nothing to take
    return;
  }
  lastSeen = now;
  ListWalk walk = watched.walk;
  walk.first = now;
  const NamedAddress named[] = {{watched.name, reinterpret_cast<Address>(now)}};
  stepWalk(watched.caption, walk, named);
}

// Switches consumer `which` off after memory ran out in it; the snapshot
// kept for the next step goes too once no consumer is left.
void switchOff(std::size_t which) {
  // Copied out first, because closing the gap may overwrite the slot: with three consumers and
  // which 1, slot 2 moves into slot 1 and the count becomes 2.
  const Consumer consumer = consumers[which];
  for (std::size_t i = which + 1; i < consumerCount; ++i) {
    consumers[i - 1] = consumers[i];
  }
  --consumerCount;
  if (consumer.outOfMemory != nullptr) {
    consumer.outOfMemory();
  }
  if (consumerCount == 0) {
    previous = Snapshot{};
    hasPrevious = false;
  }
}

void switchAllOff() {
  while (consumerCount > 0) {
    switchOff(consumerCount - 1);
  }
}

// Runs at exit through atexit, where an escaping exception would call std::terminate. Catching
// bad_alloc for each consumer lets the ones after it still finish.
extern "C" void finishConsumers() {
  for (std::size_t i = 0; i < consumerCount;) {
    try {
      if (consumers[i].finish != nullptr) {
        consumers[i].finish();
      }
      ++i;
    } catch (const std::bad_alloc&) {
      // The index stays put, since the next consumer has just moved into this slot.
      switchOff(i);
    }
  }
}

}  // namespace

// Reads from left to right and stops at the first argument that settles the request: "--help --x"
// gives help, "--x --help" a usage error. When --show or --record is repeated, the last one
// counts.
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
      // The next argument is the file name whatever it looks like: "--record --show" records to a
      // file named --show and leaves the drawing off.
      line.settings.record = argv[++i];
      line.settings.recordDetail = argument == "--record" ? Detail::fields : Detail::addresses;
    } else {
      line.request = Request::usageError;
      // The size test keeps argument[0] from being read on an empty argument; it also makes a lone
      // "-" an unexpected argument, not an unknown option.
      line.error = argument.size() > 1 && argument[0] == '-'
                       ? "unknown option '" + std::string(argument) + "'"
                       : "unexpected argument '" + std::string(argument) + "'";
      return line;
    }
  }
  return line;
}

std::string usageLine(const ProgramInfo& info) {
  return "Usage: " + std::string(info.name) +
         " [--show | --show=addresses] [--record[=addresses] FILE.html]"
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

int startProgram(int argc, char** argv, const ProgramInfo& info) {
  console::start();
  return begin(argc, argv, info);
}

// Returns the exit status when the program is to end at once (0 after help or version, 2 after a
// usage error or a recording that failed to start), and -1 when it is to go on.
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
  // Recording comes before the terminal, so a failed start returns 2 before the terminal is
  // opened, and the recorder is handed each step first.
  if (line.settings.record != nullptr) {
    switch (startRecording(info.name, line.settings.record, line.settings.recordDetail)) {
      case RecordStart::on:
        addConsumer(recordingConsumer());
        break;
      case RecordStart::outOfMemory:
        break;  // said on the terminal; the program runs as without --record
      case RecordStart::failed:
        return 2;
    }
  }
  // This is the detail asked with --show; the recording was given its own when it started.
  detailAsked = line.settings.detail;
  if (line.settings.show && openTerminalView(info.name)) {
    addConsumer(terminalViewConsumer());
  }
  return -1;
}

void addConsumer(Consumer consumer) {
  if (consumerCount == mostConsumers) {
    return;
  }
  static bool finishing = false;
  // Registered once for all consumers, and tried again at the next call if atexit refused.
  if (!finishing) {
    finishing = std::atexit(finishConsumers) == 0;
  }
  consumers[consumerCount++] = consumer;
}

bool active() { return consumerCount > 0; }

// Captures the list once and hands the same snapshot to each consumer in turn. Memory running out
// during the capture leaves nothing to hand on, so all are switched off; running out inside one
// consumer costs only that one.
void stepWalk(const char* caption, const ListWalk& list, std::span<const NamedAddress> links) {
  Snapshot snapshot;
  try {
    snapshot = capture(list, links, hasPrevious ? &previous : nullptr);
    snapshot.caption = caption == nullptr ? "" : caption;
  } catch (const std::bad_alloc&) {
    switchAllOff();
    return;
  }
  for (std::size_t i = 0; i < consumerCount;) {
    try {
      consumers[i].step(snapshot, detailAsked);
      ++i;
    } catch (const std::bad_alloc&) {
      switchOff(i);
    }
  }
  // Moved from only after the last consumer has read it. With no consumer left, switchOff has
  // already dropped the previous snapshot, and this one is not kept either.
  if (consumerCount > 0) {
    previous = std::move(snapshot);
    hasPrevious = true;
  }
}

void watchWalk(const WatchedLink& link) {
  watched = link;
  // Starting from the node held now means that only a later move of the link takes a step.
  lastSeen = link.target(link.place);
  console::beforeRead(lookAtWatched);
}

void unwatch() {
  if (watched.place == nullptr) {
    return;
  }
  // This last look catches a move made after the final read. The hook is then removed before
  // watched is cleared, because lookAtWatched calls through watched.target.
  lookAtWatched();
  console::beforeRead(nullptr);
  watched = WatchedLink{};
}

}  // namespace listview
