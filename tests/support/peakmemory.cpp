/*
 * Reads a process's memory high-water mark from /proc, using the command name to tell whether exec
 * has happened yet.
 */
#include "peakmemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace dialogue {

long peakMemory(pid_t pid) {
  static const std::string ownName = [] {
    std::ifstream self("/proc/self/comm");
    std::string name;
    std::getline(self, name);
    return name;
  }();
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream comm(dir + "/comm");
  std::string name;
  if (!std::getline(comm, name) || name == ownName) {
    return -1;
  }
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // The 6 skips "VmHWM:". strtol passes the blanks and stops at the unit, so "VmHWM:  1234 kB"
      // gives 1234.
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

}  // namespace dialogue
