// The front door every program's main goes through: the standard streams
// are started, then the command line is read and acted on.
//
//   int main(int argc, char** argv) {
//     const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
//     if (const int status = program::start(argc, argv, info); status >= 0) {
//       return status;
//     }
//     ...the program itself...
//   }
//
// Every program takes the same options: --show and --record switch on the
// list view's consumers, --help and --version say what the program is.
#pragma once

#include <string>

#include "settings.h"

namespace program {

// What a program says of itself (from its generated program_info.h).
struct Info {
  const char* name;
  const char* summary;
  const char* version;
};

enum class Request { run, help, version, usageError };

struct CommandLine {
  Request request = Request::run;
  listview::Settings settings;
  std::string error;  // with usageError: the one line that says what is wrong
};

// Reads the arguments after the program's name. Pure: writes nothing.
[[nodiscard]] CommandLine parseCommandLine(int argc, const char* const* argv);

// The usage line, "Usage: <name> [--show | --show=addresses]
// [--record[=addresses] FILE.html] [--help] [--version]",
// and the whole --help text.
[[nodiscard]] std::string usageLine(const Info& info);
[[nodiscard]] std::string helpText(const Info& info);

// Starts the standard streams (console::start), then reads the command line
// and acts on it: --help and --version write their text to standard output;
// an unknown option or a stray argument writes one line naming it and the
// usage line to standard error. Returns the exit status the program ends
// with then (0, or 2 for a usage error or a recording that cannot start),
// or -1 when the program is to run, with what the options asked for
// switched on.
[[nodiscard]] int start(int argc, char** argv, const Info& info);

}  // namespace program
