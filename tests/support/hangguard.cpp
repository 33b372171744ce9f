/*
 * Scales the time limit for slower ways of running, and builds a one-line description of a process
 * from its /proc entries. The description is pieced together from separate small reads, so the
 * process may change state or end between them. An entry that cannot be read yields a fallback
 * word or is left out, so a report still comes back for a process that has ended.
 */
#include "hangguard.h"

#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dialogue.h"
#include "sanitizer.h"

namespace dialogue {
namespace {

// Gives an empty string when the file cannot be opened or read; the callers rely on that instead
// of checking for errors.
std::string firstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// "S (sleeping)" from the state letter in /proc/<pid>/stat.
std::string runState(const std::string& dir) {
  const std::string stat = firstLine(dir + "/stat");
  // The name in parentheses may itself hold ')' or spaces, so the search runs from the end: in "42
  // (a) b) S 1" the last ')' is at 8 and the state letter at 10.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) {
    return "gone";
  }
  const char state = stat[close + 2];
  const char* meaning = "";
  switch (state) {
    case 'R':
      meaning = "running or runnable";
      break;
    case 'S':
      meaning = "asleep";
      break;
    case 'D':
      meaning = "in an uninterruptible wait";
      break;
    case 'T':
      meaning = "stopped";
      break;
    case 't':
      meaning = "stopped by a tracer";
      break;
    case 'Z':
      meaning = "ended, not yet reaped";
      break;
    default:
      meaning = "?";
  }
  return std::string(1, state) + " (" + meaning + ")";
}

// The system call the process sleeps in: "read(0)" for a read of standard
// input, otherwise its number.
std::string sleepingIn(const std::string& dir) {
  std::istringstream words(firstLine(dir + "/syscall"));
  std::string number;
  std::string firstArgument;
  if (!(words >> number)) {
    return "unknown";
  }
  if (number == "running" || number == "-1") {
    return number == "running" ? "none (on a processor)" : "none";
  }
  words >> firstArgument;
  const long call = std::strtol(number.c_str(), nullptr, 10);
  // The kernel prints the call number in decimal but its arguments in hexadecimal, as in "0 0x3",
  // which gives read(3) on x86-64.
  const long fd = std::strtol(firstArgument.c_str(), nullptr, 16);
  if (call == SYS_read) {
    return "read(" + std::to_string(fd) + ")";
  }
  if (call == SYS_write) {
    return "write(" + std::to_string(fd) + ")";
  }
  return "system call " + number;
}

std::string seconds(long long nanoseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(nanoseconds) / 1e9);
  return text;
}

}  // namespace

int hangGuardScale() {
  // Tested first so that the largest factor wins when a launcher is also in use; the factors are
  // not multiplied.
  if (underMemcheck()) {
    return 10;
  }
  if (kWithAddressSanitizer || launched()) {
    return 3;
  }
  return 1;
}

std::string programState(pid_t pid) {
  if (pid <= 0) {
    return "not started";
  }
  const std::string dir = "/proc/" + std::to_string(pid);
  std::string state = "process " + std::to_string(pid) + " (" + firstLine(dir + "/comm") +
                      "): state " + runState(dir) + ", sleeping in " + sleepingIn(dir);
  const std::string wchan = firstLine(dir + "/wchan");
  // The kernel gives "0" when there is no wait to name.
  if (!wchan.empty() && wchan != "0") {
    state += " at " + wchan;
  }
  std::istringstream schedstat(firstLine(dir + "/schedstat"));
  long long ran = 0;
  long long waited = 0;
  if (schedstat >> ran >> waited) {
    state += "; it has run " + seconds(ran) + " and waited " + seconds(waited) +
             " for a processor while runnable";
  }
  return state;
}

}  // namespace dialogue
