/*
 * Runs a program in a child process and plays its user over pipes and, on request, a
 * pseudo-terminal. A Session forks a session leader, which forks the program and reports its pid,
 * its stops and its end through a pipe. In the test process, pump sends queued input and gathers
 * output and reports, while the waiting methods and finish call it repeatedly until their
 * condition holds or time runs out. finish comes last: it fills the Outcome with output, exit
 * state, allocation count and valgrind's log. run wraps a whole dialogue in one call.
 */
#include "dialogue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "skip.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro of its own, Clang through __has_feature, so both are
// asked.
#define SUITE_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_WITH_ASAN 1
#endif
#endif

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR must name the folder of the built programs"
#endif

namespace dialogue {
namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as set: the result is then "", not the fallback.
std::string environmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}


// What the session leader tells the test about the program.
struct Report {
  char kind;  // 'p': the program's pid; 's': stopped; 'x': wait status
  int value;
};

// The record crosses the pipe as raw bytes, which works because both ends are forks of one
// process. A pipe write this small is atomic, so the reader does not meet half a record.
void writeReport(int fd, char kind, int value) {
  const Report report{kind, value};
  (void)!write(fd, &report, sizeof report);
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Appends what `fd` has ready; closes it and sets it to -1 at its end.
void drain(int& fd, std::string& into) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      into.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      return;
    }
    // Reached at end of file and on errors other than EINTR and EAGAIN. The -1 is what pump and
    // finish test to learn that the stream is over.
    close(fd);
    fd = -1;
    return;
  }
}

// In the program's process, after fork: becomes a job of its own in the
// foreground of the terminal, if there is one, and starts the program.
[[noreturn]] void startProgram(const Run& run, const std::string& countFile,
                               const std::string& memcheckLog, int in, int out, int err, int tty) {
  // The leader makes the same call for this pid, so the group exists whichever process runs first.
  setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  if (tty >= 0) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    // The new group is not yet in the foreground, and tcsetpgrp from a background group raises
    // SIGTTOU, which would stop this process before it starts the program.
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(tty, getpid());
    if (run.inputOnTerminal) {
      in = tty;
    } else {
      close(tty);
    }
  }
  // Ignored signals stay ignored across exec, and the Session constructor ignores SIGPIPE. Without
  // this reset the program would inherit that.
  for (int s = 1; s < NSIG; ++s) {
    signal(s, SIG_DFL);
  }
  // The signal mask survives exec as well, so SIGTTOU has to be unblocked again.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The copies made by dup2 lack close-on-exec, so they stay open in the program while the
  // original pipe ends close at exec.
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // lead opens the terminal without O_CLOEXEC, so the spare descriptor must be closed by hand once
  // it has become standard input.
  if (in == tty) {
    close(tty);
  }
  if (run.addressSpace != RLIM_INFINITY) {
    const rlimit limit{run.addressSpace, run.addressSpace};
    setrlimit(RLIMIT_AS, &limit);
  }
  // These variables are set after the fork and leave the test's own environment alone. In a run
  // that merely counts, FAILAFTER is passed as a negative number.
  if (run.failAfter >= 0 || run.countAllocations) {
    setenv("LD_PRELOAD", SUITE_FAILAFTER_LIB, 1);
    setenv("FAILAFTER", std::to_string(run.failAfter).c_str(), 1);
    if (run.countAllocations) {
      setenv("FAILAFTER_COUNT", countFile.c_str(), 1);
    }
  }
  const std::vector<std::string> command = commandFor(run.program);
  // Holds bare pointers into logFile, command and run.args, which must all stay unchanged until
  // execvp.
  std::vector<const char*> argv;
  const std::string logFile = "--log-file=" + memcheckLog;
  if (!memcheckLog.empty()) {
    argv = {"valgrind",
            "--tool=memcheck",
            logFile.c_str(),
            "--leak-check=full",
            "--show-leak-kinds=all",
            "--errors-for-leak-kinds=none",
            "--track-origins=yes",
            "--num-callers=30"};
  }
  for (const std::string& word : command) {
    argv.push_back(word.c_str());
  }
  for (const std::string& arg : run.args) {
    argv.push_back(arg.c_str());
  }
  argv.push_back(nullptr);
  execvp(argv[0], const_cast<char* const*>(argv.data()));
  // Reached when execvp fails; 127 is also the shell's status for a command not found. _exit skips
  // the exit handlers and stdio buffers copied from the test process.
  _exit(127);
}

// In the session leader, after fork: takes the terminal, starts the program
// and reports on it until it ends.
[[noreturn]] void lead(const Run& run, const std::string& countFile, const std::string& memcheckLog,
                       const char* slaveName, int in, int out, int err, int reports) {
  // setsid fails for a process group leader. A freshly forked child is not one, which is why a
  // separate process does this.
  setsid();
  int tty = -1;
  if (slaveName != nullptr) {
    tty = open(slaveName, O_RDWR);
    // A session leader without a controlling terminal can claim one this way; the program then
    // inherits it.
    ioctl(tty, TIOCSCTTY, 0);
  }
  const pid_t program = fork();
  if (program == 0) {
    close(reports);
    startProgram(run, countFile, memcheckLog, in, out, err, tty);
  }
  setpgid(program, program);
  // While the leader held the read end of the input, the test's writes would not fail with EPIPE
  // after the program had closed its side.
  close(in);
  close(out);
  close(err);
  // Has to be the first report: the Session constructor blocks until it arrives.
  writeReport(reports, 'p', program);
  for (;;) {
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped program too, so the loop goes on until an exit
    // or a fatal signal.
    const pid_t got = waitpid(program, &status, WUNTRACED);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      _exit(1);
    }
    if (WIFSTOPPED(status)) {
      writeReport(reports, 's', WSTOPSIG(status));
      continue;
    }
    writeReport(reports, 'x', status);
    _exit(0);
  }
}

// The programs that release every block they hold before they end (all
// but tracechain, which keeps its list to the end), and heapfaults, the
// fixture that shows a leak is caught.
bool releasesEverything(const std::string& program) {
  for (const char* name :
       {"staffroll", "studentbook", "namebook", "staffcards", "mirrorscan", "nodecount", "nodewalk",
        "lettertrio", "letterslots", "wordpair", "heapfaults"}) {
    if (program == name) {
      return true;
    }
  }
  return false;
}

// The number in valgrind's "ERROR SUMMARY: N errors", or -1 without one.
long memcheckErrors(const std::string& log) {
  const std::string marker = "ERROR SUMMARY: ";
  // Searches from the end, so the last summary in the log counts. "ERROR SUMMARY: 3 errors from 2
  // contexts" gives 3, as strtol stops at the blank.
  const std::size_t at = log.rfind(marker);
  if (at == std::string::npos) {
    return -1;
  }
  return std::strtol(log.c_str() + at + marker.size(), nullptr, 10);
}

// Fails the current test when valgrind found a fault in the run.
void judgeMemcheck(const Run& run, const Outcome& outcome) {
  if (outcome.timedOut || outcome.signal == SIGKILL) {
    return;  // killed: valgrind had no chance to report
  }
  const long errors = memcheckErrors(outcome.memcheck);
  // A missing report is accepted when a signal ended the program, but counts as a failure after a
  // normal exit.
  if (errors > 0 || (errors < 0 && outcome.signal == 0)) {
    // ADD_FAILURE records the failure and carries on, so the heap check below still runs.
    ADD_FAILURE() << "memcheck found " << errors << " error(s) in " << run.program
                  << " (-1: no report)\n"
                  << outcome.memcheck;
  }
  const bool endedByItself = outcome.signal == 0;
  // Leaks are not in the error count, because startProgram passes --errors-for-leak-kinds=none.
  // They are found by the absence of valgrind's sentence instead.
  if (endedByItself && releasesEverything(run.program) &&
      outcome.memcheck.find("All heap blocks were freed") == std::string::npos) {
    ADD_FAILURE() << run.program << " left blocks on the heap\n" << outcome.memcheck;
  }
}

}  // namespace

// The launcher is split at white space, with no regard for quotes. Launcher "wine -x", folder
// "/b", program "nodewalk" and suffix ".exe" give the words "wine", "-x" and "/b/nodewalk.exe".
std::vector<std::string> commandFor(const std::string& program) {
  std::vector<std::string> words;
  std::istringstream launcher(environmentOr("SUITE_LAUNCHER", ""));
  for (std::string word; launcher >> word;) {
    words.push_back(word);
  }
  words.push_back(environmentOr("SUITE_PROGRAM_DIR", SUITE_BIN_DIR) + "/" + program +
                  environmentOr("SUITE_PROGRAM_SUFFIX", ""));
  return words;
}

bool launched() { return !environmentOr("SUITE_LAUNCHER", "").empty(); }

// An empty result means the run can go ahead. keyprobe is refused through a launcher even without
// a terminal; the other refusals concern terminal runs.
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
    // True when the argument begins with "--show", whatever follows.
    if (arg.rfind("--show", 0) == 0) {
      return run.program + " " + arg +
             " draws on the console: through a launcher (Wine) a program has one only with "
             "standard input on the terminal, and this run gives it a pipe";
    }
  }
  for (const char* program : {"staffroll", "studentbook", "staffcards"}) {
    if (run.program == program) {
      return run.program +
             " reads keys: through a launcher (Wine) it has a console to read them from only "
             "with standard input on the terminal, and this run gives it a pipe";
    }
  }
  return "";
}

bool underMemcheck() {
#ifdef SUITE_WITH_ASAN
  // Valgrind cannot run programs built with AddressSanitizer, so the environment is not even
  // asked.
  return false;
#else
  if (launched()) {
    return false;
  }
  const char* setting = std::getenv("SUITE_MEMCHECK");
  return setting != nullptr && std::strcmp(setting, "1") == 0;
#endif
}

bool canPreloadAllocator() {
#ifdef SUITE_WITH_ASAN
  return false;
#else
  // startProgram sets LD_PRELOAD before it executes the first word of the command, which would be
  // the launcher rather than the program.
  return !launched();
#endif
}

std::string escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // char may be signed: byte 0xc3 would then be negative and print as \xffffffc3 instead of
    // \xc3.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      escaped += hex;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string describe(const Run& run, const Outcome& outcome) {
  auto tail = [](std::string_view text) {
    constexpr std::size_t kShown = 200;
    // Cuts before escaping, so 200 raw bytes may show as more characters but no escape sequence is
    // split.
    return escape(text.size() > kShown ? text.substr(text.size() - kShown) : text);
  };
  std::string account = "program " + run.program + ": ";
  // Asked first, because a run killed for its timeout usually carries SIGKILL as its signal too.
  if (outcome.timedOut) {
    account += "timed out and was killed";
  } else if (outcome.signal != 0) {
    account += std::string("died by signal ") + strsignal(outcome.signal);
  } else {
    account += "exited with status " + std::to_string(outcome.status);
  }
  account += "\n  last input sent: \"" + tail(run.input) + "\"";
  account +=
      "\n  keys sent: " + std::to_string(outcome.keysSent) + " of \"" + escape(run.keys) + "\"";
  account += "\n  stdout (last bytes): \"" + tail(outcome.out) + "\"";
  account += "\n  stderr: \"" + tail(outcome.err) + "\"";
  account += "\n  terminal: \"" + tail(outcome.tty) + "\"\n";
  if (!outcome.memcheck.empty()) {
    account += "  under memcheck\n";
  }
  return account;
}

Session::Session(const Run& run) : run_(run) {
  if (const std::string why = whyNotHere(run); !why.empty()) {
    support::skipTest(why);
  }
  // Holds for the whole test process. Writes to a closed pipe then return EPIPE, which pump
  // handles.
  std::signal(SIGPIPE, SIG_IGN);  // a program that ends early closes its input
  // Runs with a memory limit or a preloaded allocator go without valgrind, which needs much
  // address space and replaces the allocator itself.
  if (underMemcheck() && run.addressSpace == RLIM_INFINITY && run.failAfter < 0 &&
      !run.countAllocations) {
    char name[] = "/tmp/memcheck.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      // A non-empty name marks the run as being under valgrind: startProgram, finish and the
      // destructor go by it.
      memcheckLog_ = name;
      run_.timeout *= memcheckSlowdown;
    }
  }
  // Taken after the slowdown factor is applied, so a run under valgrind gets the longer limit.
  deadline_ = Clock::now() + run_.timeout;
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  int reportPipe[2];
  // With O_CLOEXEC, programs started by other sessions do not keep these pipes open.
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(reportPipe, O_CLOEXEC) != 0) {
    std::abort();
  }
  if (run.countAllocations) {
    char name[] = "/tmp/allocations.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      countFile_ = name;
    }
  }
  const char* slaveName = nullptr;
  if (run.terminal) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      std::abort();
    }
    slaveName = ptsname(master_);
    // Held open here too, so the terminal's settings can be read at any time
    // and the terminal outlives the program.
    slave_ = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  leader_ = fork();
  if (leader_ == 0) {
    // The test's ends stay with the test: an inherited write end of the
    // input pipe would keep the program from ever seeing its end.
    for (int fd : {inPipe[1], outPipe[0], errPipe[0], reportPipe[0], master_, slave_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    // lead does not return, so the child never runs on into the test's code.
    lead(run, countFile_, memcheckLog_, slaveName, inPipe[0], outPipe[1], errPipe[1],
         reportPipe[1]);
  }
  // The parent must drop the child's ends: its own copy of a write end would keep drain from ever
  // seeing the end of the output.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  close(reportPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  reports_ = reportPipe[0];
  for (int fd : {in_, out_, err_}) {
    setNonBlocking(fd);
  }
  if (master_ >= 0) {
    setNonBlocking(master_);
  }
  Report first{};
  // Still a blocking read, so the pid is known before the constructor goes on. The pipe becomes
  // non-blocking afterwards, as readReports needs.
  if (read(reports_, &first, sizeof first) == sizeof first && first.kind == 'p') {
    program_ = first.value;
  }
  setNonBlocking(reports_);
  send(run.input);
  if (run.closeInput) {
    closeInput();
  }
}

Session::~Session() {
  // Without a positive pid nothing is signalled, since kill gives 0 and negative numbers a wider
  // meaning. The program must die first: the leader awaited below ends after it.
  if (!ended_ && program_ > 0) {
    ::kill(program_, SIGKILL);
    ::kill(program_, SIGCONT);
  }
  if (leader_ > 0) {
    waitpid(leader_, nullptr, 0);
  }
  // finish clears the name once it has read the log, so this serves sessions that were not
  // finished.
  if (!memcheckLog_.empty()) {
    std::remove(memcheckLog_.c_str());
  }
  for (int fd : {in_, out_, err_, reports_, master_, slave_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void Session::send(std::string_view text) {
  if (run_.inputOnTerminal) {
    type(text);
    return;
  }
  // Text that does not fit into the pipe waits in pending_ for later calls of pump.
  pending_.append(text);
  pump(milliseconds{0});
}

void Session::closeInput() {
  // Just a request: pump closes the pipe after the last pending byte has gone out.
  inputClosing_ = true;
  pump(milliseconds{0});
}

void Session::type(std::string_view bytes) {
  if (master_ >= 0) {
    (void)!write(master_, bytes.data(), bytes.size());
  }
}

void Session::kill(int signal) {
  // After the end is reported the pid may belong to another process.
  if (!ended_) {
    ::kill(program_, signal);
  }
}

void Session::readReports() {
  Report report{};
  while (reports_ >= 0) {
    const ssize_t n = read(reports_, &report, sizeof report);
    // Zero bytes mean the leader has gone. An error such as EAGAIN means no news yet, and the pipe
    // stays open.
    if (n != sizeof report) {
      if (n == 0) {
        close(reports_);
        reports_ = -1;
      }
      return;
    }
    if (report.kind == 's') {
      // Stays set until resume clears it.
      stopped_ = true;

    } else if (report.kind == 'x') {
      ended_ = true;
      if (WIFEXITED(report.value)) {
        outcome_.status = WEXITSTATUS(report.value);
      } else if (WIFSIGNALED(report.value)) {
        outcome_.signal = WTERMSIG(report.value);
      }
    }
  }
}

namespace {

// The program's peak resident memory in KiB ("VmHWM" of /proc), or -1 while
// the process has not yet become the program (before exec it still holds
// the memory of the test process it was forked from).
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
  // Fails as well when the process has already gone and its comm cannot be read.
  if (!std::getline(comm, name) || name == ownName) {
    return -1;
  }
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // Skips the six characters of "VmHWM:"; strtol passes over the blanks and stops before the
      // unit.
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

}  // namespace

// Moves bytes for up to `wait`: input out, output and reports in.
void Session::pump(milliseconds wait) {
  if (!ended_ && program_ > 0 && Clock::now() >= nextSample_) {
    // max keeps the highest sample so far, so a later -1 does no harm. Samples are at least 5 ms
    // apart.
    outcome_.peakKilobytes = std::max(outcome_.peakKilobytes, peakMemory(program_));
    nextSample_ = Clock::now() + milliseconds{5};
  }
  if (in_ >= 0 && !pending_.empty()) {
    const ssize_t n = write(in_, pending_.data(), pending_.size());
    if (n > 0) {
      // A write may take just a part; the rest stays queued. EAGAIN changes nothing, while EPIPE
      // drops text that nobody can read any more.
      pending_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EPIPE) {
      pending_.clear();
    }
  }
  if (in_ >= 0 && inputClosing_ && pending_.empty()) {
    close(in_);
    in_ = -1;
  }
  // Room for the four descriptors read from and the input pipe.
  pollfd fds[5];
  int count = 0;
  for (int fd : {out_, err_, master_, reports_}) {
    if (fd >= 0) {
      fds[count++] = pollfd{fd, POLLIN, 0};
    }
  }
  if (in_ >= 0 && !pending_.empty()) {
    fds[count++] = pollfd{in_, POLLOUT, 0};
  }
  // Serves as a wait that ends early when something happens. Its results are not examined, because
  // the reads below are non-blocking and may find nothing.
  poll(fds, static_cast<nfds_t>(count), static_cast<int>(wait.count()));
  if (out_ >= 0) {
    drain(out_, outcome_.out);
    // Trims at twice the limit rather than for each new byte: with outputTail 1000, 2001 bytes are
    // cut to the last 1000, while 2000 are left alone.
    if (run_.outputTail > 0 && outcome_.out.size() > 2 * run_.outputTail) {
      outcome_.out.erase(0, outcome_.out.size() - run_.outputTail);
    }
  }
  if (err_ >= 0) {
    drain(err_, outcome_.err);
  }
  if (master_ >= 0) {
    std::string echoed;
    drain(master_, echoed);
    outcome_.tty += echoed;
  }
  readReports();
}

bool Session::waitForKeyWait(milliseconds timeout) {
  const auto until = std::min(deadline_, Clock::now() + timeout);
  while (!ended_ && slave_ >= 0 && Clock::now() < until) {
    const termios now = settings();
    int unread = 0;
    ioctl(slave_, FIONREAD, &unread);
    // Canonical mode off with no byte unread is taken as waiting for a key. The slave_ test above
    // matters, since settings returns zeroed flags without a terminal and those would look the
    // same.
    if ((now.c_lflag & ICANON) == 0 && unread == 0) {
      return true;
    }
    pump(milliseconds{1});
  }
  return false;
}

bool Session::pressKey(char key) {
  // Typing before the program waits would put the key into a terminal still in line mode.
  if (!waitForKeyWait(run_.timeout)) {
    return false;
  }
  type(std::string_view(&key, 1));
  // Taken and restored: nothing unread and canonical mode back. A program
  // that waits again at once may never be seen in between; the short bound
  // covers that, and the next waitForKeyWait finds it waiting.
  const auto until = std::min(deadline_, Clock::now() + milliseconds{20});
  while (!ended_ && Clock::now() < until) {
    int unread = 0;
    ioctl(slave_, FIONREAD, &unread);
    if (unread == 0 && (settings().c_lflag & ICANON) != 0) {
      break;
    }
    pump(milliseconds{1});
  }
  // True means the key was typed after a key wait was seen, even if the 20 ms passed without a
  // sign that it was taken.
  return true;
}

bool Session::waitForOutput(std::string_view text, milliseconds timeout) {
  const auto until = std::min(deadline_, Clock::now() + timeout);
  while (Clock::now() < until) {
    // Searches all output kept so far, so text printed before the call matches at once.
    if (outcome_.out.find(text) != std::string::npos) {
      return true;
    }
    // The end may be reported before the last output is read, so both must be over before giving
    // up.
    if (ended_ && out_ < 0) {
      return false;
    }
    pump(milliseconds{5});
  }
  return false;
}

bool Session::waitForStop(milliseconds timeout) {
  const auto until = std::min(deadline_, Clock::now() + timeout);
  // A stop already reported and not yet resumed returns true at once.
  while (!stopped_ && !ended_ && Clock::now() < until) {
    pump(milliseconds{5});
  }
  return stopped_;
}

void Session::resume() {
  stopped_ = false;
  ::kill(program_, SIGCONT);
}

int Session::unreadOnTerminal() const {
  int unread = 0;
  if (slave_ >= 0) {
    ioctl(slave_, FIONREAD, &unread);
  }
  return unread;
}

termios Session::settings() const {
  termios now{};
  if (slave_ >= 0) {
    tcgetattr(slave_, &now);
  }
  return now;
}

Outcome Session::finish() {
  // The report of the end and the two streams arrive independently, so all three are awaited. If
  // another process holds a stream open until the deadline, the run counts as timed out even
  // though the program has ended.
  while (!(ended_ && out_ < 0 && err_ < 0)) {
    if (Clock::now() >= deadline_) {
      outcome_.timedOut = true;
      ::kill(program_, SIGKILL);
      ::kill(program_, SIGCONT);
      deadline_ = Clock::now() + milliseconds{2000};  // time to collect the end
      while (!ended_ && Clock::now() < deadline_) {
        pump(milliseconds{10});
      }
      break;
    }
    pump(milliseconds{20});
  }
  if (master_ >= 0) {
    pump(milliseconds{0});  // the last echo, if any
  }
  if (!countFile_.empty()) {
    if (std::FILE* counted = std::fopen(countFile_.c_str(), "r")) {
      // A file without a number, such as the empty one mkstemp made, gives -1.
      if (std::fscanf(counted, "%ld", &outcome_.allocations) != 1) {
        outcome_.allocations = -1;
      }
      std::fclose(counted);
    }
    std::remove(countFile_.c_str());
  }
  if (!memcheckLog_.empty()) {
    std::ifstream log(memcheckLog_);
    std::ostringstream text;
    text << log.rdbuf();
    outcome_.memcheck = text.str();
    std::remove(memcheckLog_.c_str());
    memcheckLog_.clear();
    // Comes after the end was collected, because the verdict depends on timedOut and signal.
    judgeMemcheck(run_, outcome_);
  }
  return outcome_;
}

Outcome run(const Run& run) {
  Session session(run);
  std::size_t sent = 0;
  for (const char key : run.keys) {
    // The first key that finds no key wait ends the typing; finish still runs, and keysSent tells
    // how far it got.
    if (!session.pressKey(key)) {
      break;
    }
    ++sent;
  }
  Outcome outcome = session.finish();
  outcome.keysSent = sent;
  return outcome;
}

// Runs the program twice, so it must allocate alike both times. With 10 allocations counted and
// refused = 3, failAfter is 7. refused must not exceed the total: a negative failAfter makes
// startProgram leave out the preload.
Outcome runRefusingLast(Run run, long refused, long& total) {
  run.countAllocations = true;
  // The parameter hides the function of the same name, hence the qualified call.
  total = dialogue::run(run).allocations;
  run.countAllocations = false;
  run.failAfter = total - refused;
  return dialogue::run(run);
}

}  // namespace dialogue
