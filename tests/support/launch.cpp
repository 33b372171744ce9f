/*
 * Runs one program of a test as a job of its own and relays what becomes of it. lead() makes its
 * process a session leader, takes the terminal if one is named, forks, and then loops on
 * waitpid(), sending what it learns down the pipe as Report values. The child goes through
 * startProgram(), which settles process group, signals, streams and environment before exec.
 * commandFor() builds the command from the environment, and whyNotHere() returns the reason a
 * launcher cannot serve a run, or an empty string.
 */
#include "launch.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "dialogue.h"
#include "memcheck.h"
#include "sanitizer.h"
#include "suite_programs.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR must name the folder of the built programs"
#endif

namespace dialogue {
namespace {

void writeReport(int fd, char kind, int value) {
  const Report report{kind, value};
  (void)!write(fd, &report, sizeof report);
}

std::string environmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

// The program's command line: valgrind (when the run is checked), the
// launcher and the program's path, and its arguments.
std::vector<std::string> commandLine(const Run& run, const Files& files) {
  std::vector<std::string> words;
  if (!files.memcheckLog.empty()) {
    words = memcheckCommand(files.memcheckLog);
  }
  const std::vector<std::string> command = commandFor(run.program);
  words.insert(words.end(), command.begin(), command.end());
  words.insert(words.end(), run.args.begin(), run.args.end());
  return words;
}

// In the program's process, after fork: becomes a job of its own in the
// foreground of the terminal, if there is one, and starts the program.
[[noreturn]] void startProgram(const Run& run, const Files& files, const Wiring& wiring, int tty) {
  // lead() makes the same call for this pid, so the group exists whichever process runs first.
  setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  int in = wiring.in;
  if (tty >= 0) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    // tcsetpgrp() from a background group raises SIGTTOU, which would stop this process here; with
    // the signal blocked, the call goes through.
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(tty, getpid());
    if (run.inputOnTerminal) {
      in = tty;
    } else {
      close(tty);
    }
  }
  // Ignored signals and the blocked mask both outlive exec, so each is reset for the program.
  for (int s = 1; s < NSIG; ++s) {
    signal(s, SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(in, STDIN_FILENO);
  dup2(wiring.out, STDOUT_FILENO);
  dup2(wiring.err, STDERR_FILENO);
  if (in == tty) {
    close(tty);
  }
  preloadAllocator(run, files.count);
  // A program that keeps its list to the end on purpose is no leak for
  // AddressSanitizer's leak check either.
  if (kWithAddressSanitizer && keepsBlocksToItsEnd(run.program)) {
    const std::string asan = environmentOr("ASAN_OPTIONS", "");
    // Appended to keep options already set: "a=1" becomes "a=1:detect_leaks=0".
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }
  const std::vector<std::string> words = commandLine(run, files);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when exec fails. _exit() skips the exit handlers and stdio buffers inherited by
  // fork; lead() reports the status.
  _exit(127);
}

}  // namespace

void lead(const Run& run, const Files& files, const Wiring& wiring) {
  // Only a session leader without a controlling terminal can take one with TIOCSCTTY.
  setsid();
  int tty = -1;
  if (wiring.terminal != nullptr) {
    tty = open(wiring.terminal, O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
  }
  const pid_t program = fork();
  if (program == 0) {
    close(wiring.reports);
    startProgram(run, files, wiring, tty);
  }
  setpgid(program, program);
  // While the leader held these, a reader of the output would see no end of file when the program
  // ends.
  close(wiring.in);
  close(wiring.out);
  close(wiring.err);
  writeReport(wiring.reports, 'p', program);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(program, &status, WUNTRACED);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      _exit(1);
    }
    // A stop is not the end: the loop waits on, and a resumed program gives no report of its own.
    if (WIFSTOPPED(status)) {
      writeReport(wiring.reports, 's', WSTOPSIG(status));
      continue;
    }
    // The raw wait status, to be decoded with the W macros: on Linux exit code 3 arrives as 768.
    writeReport(wiring.reports, 'x', status);
    _exit(0);
  }
}

bool launched() { return !environmentOr("SUITE_LAUNCHER", "").empty(); }

std::vector<std::string> commandFor(const std::string& program) {
  std::vector<std::string> words;
  // Split at whitespace, with no quoting: launcher "wine" and suffix ".exe" give the words "wine"
  // and "dir/name.exe".
  std::istringstream launcher(environmentOr("SUITE_LAUNCHER", ""));
  for (std::string word; launcher >> word;) {
    words.push_back(word);
  }
  words.push_back(environmentOr("SUITE_PROGRAM_DIR", SUITE_BIN_DIR) + "/" + program +
                  environmentOr("SUITE_PROGRAM_SUFFIX", ""));
  return words;
}

std::string whyNotHere(const Run& run) {
  if (!launched()) {
    return "";
  }
  if (run.program == "keyprobe") {
    return "keyprobe, the fixture of the key-wait tests, is built for POSIX systems only";
  }
  if (!run.terminal) {
    return "";
  }
  for (const std::string& arg : run.args) {
    if (arg.rfind("--show", 0) == 0) {
      return run.program + " " + arg +
             " draws on the console: through a launcher (Wine) a program has one only with "
             "standard input on the terminal, and this run gives it a pipe";
    }
  }
  for (const suite::Program& program : suite::kPrograms) {
    if (program.readsKeys && run.program == program.name) {
      return run.program +
             " reads keys: through a launcher (Wine) it has a console to read them from only "
             "with standard input on the terminal, and this run gives it a pipe";
    }
  }
  return "";
}

}  // namespace dialogue
