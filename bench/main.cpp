// The entry point of every benchmark executable. The list operations that
// print (whole-list displays, narrations) write to standard output; it goes
// to /dev/null for the whole run, fully buffered, so the terminal stays quiet
// and the figures do not depend on where the report is read. The report
// itself goes to the standard output the process was started with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <iostream>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }

  std::fflush(stdout);
  const int reportFd = dup(STDOUT_FILENO);
  if (reportFd < 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::cerr << "cannot send standard output to /dev/null\n";
    return 1;
  }
  __gnu_cxx::stdio_filebuf<char> reportBuffer(reportFd, std::ios::out);
  std::ostream report(&reportBuffer);

  benchmark::ConsoleReporter console(isatty(reportFd) != 0
                                         ? benchmark::ConsoleReporter::OO_ColorTabular
                                         : benchmark::ConsoleReporter::OO_Tabular);
  console.SetOutputStream(&report);
  console.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&console);
  benchmark::Shutdown();
  report.flush();
  return 0;
}
