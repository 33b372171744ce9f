#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dialogue.h"
#include "hangguard.h"
#include "launch.h"
#include "peakmemory.h"
#include "skip.h"

namespace dialogue {
namespace {

using Clock = std::chrono::steady_clock;

// The harness naps between looks at a state that no descriptor signals (a
// key wait, a read): briefly at first, so that a quick program is met at
// once, then longer, so that a slow one (under valgrind, on a busy machine)
// is not polled at a thousand times a second by every test running.
class Naps {
 public:
  milliseconds next() {
    const milliseconds nap = next_;
    next_ = std::min(next_ * 2, milliseconds{16});
    return nap;
  }

 private:
  milliseconds next_{1};
};

// How much of what went each way a hang report shows.
constexpr std::size_t kReportedBytes = 200;

// Appends `bytes` to `tail`, keeping its last kReportedBytes.
void keepLast(std::string& tail, std::string_view bytes) {
  tail.append(bytes);
  if (tail.size() > kReportedBytes) {
    tail.erase(0, tail.size() - kReportedBytes);
  }
}

std::string lastBytes(std::string_view text) {
  return "\"" +
         escape(text.size() > kReportedBytes ? text.substr(text.size() - kReportedBytes) : text) +
         "\"";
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
    close(fd);
    fd = -1;
    return;
  }
}

}  // namespace

Session::Session(const Run& run) : run_(run) {
  if (const std::string why = whyNotHere(run); !why.empty()) {
    support::skipTest(why);
  }
  std::signal(SIGPIPE, SIG_IGN);  // a program that ends early closes its input
  if (checksMemory(run)) {
    char name[] = "/tmp/memcheck.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      memcheckLog_ = name;
    }
  }
  run_.hangGuard *= hangGuardScale();
  deadline_ = Clock::now() + run_.hangGuard;
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  int reportPipe[2];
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
  // Standard output: the pipe, or the file the run names.
  const int outEnd =
      run.outputFile.empty() ? outPipe[1] : open(run.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
  if (outEnd < 0) {
    std::abort();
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
    if (run.columns > 0 || run.rows > 0) {
      const winsize size{static_cast<unsigned short>(run.rows),
                         static_cast<unsigned short>(run.columns), 0, 0};
      ioctl(slave_, TIOCSWINSZ, &size);
    }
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
    if (outEnd != outPipe[1]) {
      close(outPipe[1]);
    }
    lead(run, Files{countFile_, memcheckLog_},
         Wiring{inPipe[0], outEnd, errPipe[1], reportPipe[1], slaveName});
  }
  close(inPipe[0]);
  close(outPipe[1]);
  if (outEnd != outPipe[1]) {
    close(outEnd);
  }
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
  if (!ended_ && program_ > 0) {
    ::kill(program_, SIGKILL);
    ::kill(program_, SIGCONT);
  }
  if (leader_ > 0) {
    waitpid(leader_, nullptr, 0);
  }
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
  pending_.append(text);
  keepLast(sent_, text);
  pump(milliseconds{0});
}

void Session::closeInput() {
  inputClosing_ = true;
  pump(milliseconds{0});
}

void Session::type(std::string_view bytes) {
  if (master_ >= 0) {
    keepLast(typed_, bytes);
    typing_.append(bytes);
    writeTyping();
  }
}

// What the terminal's queue holds no room for yet is written as the program
// reads. Typing nothing wakes no reader: the sleeps counted from here would
// never come for a program already asleep in a key wait.
void Session::writeTyping() {
  while (!typing_.empty()) {
    const long switches = voluntarySwitches();
    const ssize_t n = write(master_, typing_.data(), typing_.size());
    if (n <= 0) {
      return;
    }
    switchesAtType_ = switches;
    typing_.erase(0, static_cast<std::size_t>(n));
  }
}

void Session::kill(int signal) {
  if (!ended_) {
    ::kill(program_, signal);
  }
}

void Session::readReports() {
  Report report{};
  while (reports_ >= 0) {
    const ssize_t n = read(reports_, &report, sizeof report);
    if (n != sizeof report) {
      if (n == 0) {
        close(reports_);
        reports_ = -1;
      }
      return;
    }
    if (report.kind == 's') {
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

void Session::samplePeak() {
  if (!ended_ && program_ > 0) {
    outcome_.peakKilobytes = std::max(outcome_.peakKilobytes, peakMemory(program_));
  }
}

// Moves bytes for up to `wait`: input out, output and reports in.
void Session::pump(milliseconds wait) {
  if (master_ >= 0) {
    writeTyping();
  }
  if (in_ >= 0 && !pending_.empty()) {
    const ssize_t n = write(in_, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EPIPE) {
      pending_.clear();
    }
  }
  if (in_ >= 0 && inputClosing_ && pending_.empty()) {
    close(in_);
    in_ = -1;
  }
  pollfd fds[5];
  int count = 0;
  for (int fd : {out_, err_, master_, reports_}) {
    if (fd >= 0) {
      const bool typing = fd == master_ && !typing_.empty();
      fds[count++] = pollfd{fd, static_cast<short>(POLLIN | (typing ? POLLOUT : 0)), 0};
    }
  }
  if (in_ >= 0 && !pending_.empty()) {
    fds[count++] = pollfd{in_, POLLOUT, 0};
  }
  poll(fds, static_cast<nfds_t>(count), static_cast<int>(wait.count()));
  if (out_ >= 0) {
    drain(out_, outcome_.out);
    const std::size_t before = outcome_.out.size();
    keepTail(outcome_.out, run_.outputTail);
    outputDropped_ += before - outcome_.out.size();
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

// Whether the program is asleep in a read (of the terminal, when nothing is
// unread there and the terminal is not in canonical mode): the kernel tells
// a sleeping process's system call in /proc. Unknown where /proc does not
// tell it; a process that runs is not asleep in a read.
Session::Reading Session::reading() const {
  if (program_ <= 0) {
    return Reading::unknown;
  }
  std::ifstream file("/proc/" + std::to_string(program_) + "/syscall");
  std::string first;
  if (!(file >> first)) {
    return Reading::unknown;
  }
  if (first == "running") {
    return Reading::no;
  }
  char* end = nullptr;
  const long number = std::strtol(first.c_str(), &end, 10);
  if (end == first.c_str() || *end != '\0') {
    return Reading::unknown;
  }
  return number == SYS_read ? Reading::yes : Reading::no;
}

// How many times the program has gone to sleep, or -1 where /proc does not
// tell.
long Session::voluntarySwitches() const {
  if (program_ <= 0) {
    return -1;
  }
  std::ifstream file("/proc/" + std::to_string(program_) + "/status");
  const std::string field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(field, 0) == 0) {
      return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
  }
  return -1;
}

// Asleep in a read begun after the last bytes were typed. The bytes reach
// the terminal's reader a moment after they are typed, so until then the
// program may still sleep in the read they are for: only a sleep since
// counts.
bool Session::readingSinceTyped() const {
  const Reading now = reading();
  if (now != Reading::yes || switchesAtType_ < 0) {
    return now != Reading::no;
  }
  const long switches = voluntarySwitches();
  return switches < 0 || switches > switchesAtType_;
}

// Asleep in a read of standard input with nothing there for it: every byte
// sent has been written and taken.
bool Session::readingInput() const {
  if (!pending_.empty() || program_ <= 0) {
    return false;
  }
  std::ifstream file("/proc/" + std::to_string(program_) + "/syscall");
  std::string number;
  std::string fd;
  if (!(file >> number >> fd) || number == "running" ||
      std::strtol(number.c_str(), nullptr, 10) != SYS_read ||
      std::strtoul(fd.c_str(), nullptr, 16) != STDIN_FILENO) {
    return false;
  }
  if (run_.inputOnTerminal) {
    return typing_.empty() && unreadOnTerminal() == 0;
  }
  int unread = 0;
  return in_ < 0 || (ioctl(in_, FIONREAD, &unread) == 0 && unread == 0);
}

std::string Session::hangReport() const {
  std::string report = programState(program_);
  report += "\n  terminal: ";
  if (slave_ < 0) {
    report += "none";
  } else {
    report += (settings().c_lflag & ICANON) != 0 ? "canonical" : "not canonical (a key wait)";
    report += ", " + std::to_string(unreadOnTerminal()) + " byte(s) typed and unread";
  }
  report += "\n  sent to standard input (last bytes): " + lastBytes(sent_) +
            (in_ < 0 ? ", then closed" : ", still open") +
            (pending_.empty() ? "" : ", " + std::to_string(pending_.size()) + " byte(s) unsent");
  report += "\n  typed on the terminal (last bytes): " + lastBytes(typed_) +
            (typing_.empty() ? "" : ", " + std::to_string(typing_.size()) + " byte(s) not yet");
  report += "\n  standard output (last bytes): " + lastBytes(outcome_.out);
  report += "\n  standard error (last bytes): " + lastBytes(outcome_.err);
  report += "\n  the terminal showed (last bytes): " + lastBytes(outcome_.tty);
  return report;
}

void Session::hung(const std::string& what) {
  ADD_FAILURE() << run_.program << " seemed hung: " << what << " for "
                << run_.hangGuard.count() / 1000 << " s\n  " << hangReport();
}

// Waiting for a key: out of canonical mode, nothing unread, and asleep in
// the read that waits for the first byte. A wait that has just taken a key
// never reads again (the rest of a key is polled for first), so a wait seen
// this way is one that has not yet had its key, even when the program
// waits again at once. Where /proc cannot tell, the mode alone is taken.
bool Session::waitingForKey() const {
  if ((settings().c_lflag & ICANON) != 0 || !typing_.empty() || unreadOnTerminal() != 0) {
    return false;
  }
  return readingSinceTyped();
}

bool Session::waitUntil(const std::function<bool()>& reached, const std::string& what) {
  Naps naps;
  for (;;) {
    if (reached()) {
      return true;
    }
    if (ended_ && out_ < 0) {
      return reached();
    }
    if (Clock::now() >= deadline_) {
      hung(what);
      return false;
    }
    pump(naps.next());
  }
}

bool Session::waitForKeyWait() {
  if (slave_ < 0 || !waitUntil([this] { return waitingForKey(); }, "waited for a key wait")) {
    return false;
  }
  samplePeak();
  return true;
}

bool Session::pressKey(char key) {
  if (!waitForKeyWait()) {
    return false;
  }
  type(std::string_view(&key, 1));
  // The key is taken and its wait over: canonical mode back, or (when the
  // program waits again at once) asleep in a new read. Bounded by the run's
  // hang guard, which only a fault reaches; where /proc cannot tell a new
  // read, by a short while.
  const bool tells = reading() != Reading::unknown;
  const auto settleBy = Clock::now() + (tells ? run_.hangGuard : milliseconds{200});
  const auto until = std::min(deadline_, settleBy);
  Naps naps;
  while (!ended_ && Clock::now() < until) {
    if (typing_.empty() && unreadOnTerminal() == 0) {
      if ((settings().c_lflag & ICANON) != 0 ||
          (reading() == Reading::yes && readingSinceTyped())) {
        break;
      }
    }
    pump(naps.next());
  }
  return true;
}

bool Session::waitForOutput(std::string_view text) {
  return waitUntil(
      [this, text] { return outcome_.out.find(text) != std::string::npos; },
      "waited for \"" + escape(text.substr(0, kReportedBytes)) + "\" on standard output");
}

bool Session::waitForOutputCount(std::size_t from, std::string_view text, std::size_t count) {
  return waitUntil(
      [this, from, text, count] {
        std::size_t at = from > outputDropped_ ? from - outputDropped_ : 0;
        std::size_t seen = 0;
        while (seen < count && (at = outcome_.out.find(text, at)) != std::string::npos) {
          ++seen;
          at += text.size();
        }
        return seen == count;
      },
      "waited for " + std::to_string(count) + " of \"" + escape(text.substr(0, kReportedBytes)) +
          "\" on standard output");
}

bool Session::waitForInputRead() {
  if (!waitUntil([this] { return readingInput(); }, "waited for a read of standard input")) {
    return false;
  }
  samplePeak();
  return true;
}

bool Session::waitForStop() {
  return waitUntil([this] { return stopped_; }, "waited for a stop");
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

bool Session::takesLines() const { return (settings().c_lflag & ICANON) != 0; }

Outcome Session::finish() {
  while (!(ended_ && out_ < 0 && err_ < 0)) {
    if (Clock::now() >= deadline_) {
      outcome_.timedOut = true;
      outcome_.hang = hangReport();
      ADD_FAILURE() << run_.program << " seemed hung: it had not ended after "
                    << run_.hangGuard.count() / 1000 << " s, and was killed\n  " << outcome_.hang;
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
    const AllocationCount count = takeAllocationCount(countFile_);
    outcome_.allocations = count.calls;
    outcome_.blocksLeft = count.blocksLeft;
  }
  if (!memcheckLog_.empty()) {
    std::ifstream log(memcheckLog_);
    std::ostringstream text;
    text << log.rdbuf();
    outcome_.memcheck = text.str();
    std::remove(memcheckLog_.c_str());
    memcheckLog_.clear();
    judgeMemcheck(run_, outcome_);
  }
  return outcome_;
}

Outcome run(const Run& run) {
  Session session(run);
  std::size_t sent = 0;
  for (const char key : run.keys) {
    if (!session.pressKey(key)) {
      break;
    }
    ++sent;
  }
  Outcome outcome = session.finish();
  outcome.keysSent = sent;
  return outcome;
}

}  // namespace dialogue
