#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "console.h"

namespace {

int inputFd = -1;

long heapAllowance = -1;
// The blocks the program holds now. Kept apart from them, in storage of
// the harness's own, so AddressSanitizer still guards every block whole.
std::unordered_set<void*>& liveBlocks() {
  static auto* blocks = new std::unordered_set<void*>;
  return *blocks;
}

bool refuse() {
  if (heapAllowance < 0) {
    return false;
  }
  if (heapAllowance == 0) {
    return true;
  }
  --heapAllowance;
  return false;
}

void* track(void* block) {
  if (block != nullptr) {
    liveBlocks().insert(block);
  }
  return block;
}

std::jmp_buf* exitPoint = nullptr;
int exitStatus = 0;

}  // namespace

extern "C" void* fuzzing_malloc(std::size_t size) {
  return refuse() ? nullptr : track(std::malloc(size));
}

extern "C" void* fuzzing_calloc(std::size_t count, std::size_t size) {
  return refuse() ? nullptr : track(std::calloc(count, size));
}

extern "C" void fuzzing_free(void* block) {
  // A block that is not ours still goes to the allocator, so that
  // AddressSanitizer reports a double or wild free where it happens.
  liveBlocks().erase(block);
  std::free(block);
}

extern "C" void fuzzing_exit(int status) {
  exitStatus = status;
  std::longjmp(*exitPoint, 1);
}

namespace fuzzing {

void limitHeap(long allowed) { heapAllowance = allowed; }

std::size_t releaseLeftovers() {
  const std::size_t count = liveBlocks().size();
  for (void* block : liveBlocks()) {
    std::free(block);
  }
  liveBlocks().clear();
  return count;
}

int runProgram(int (*entry)(), bool& calledExit) {
  std::jmp_buf here;
  exitPoint = &here;
  calledExit = false;
  if (setjmp(here) != 0) {
    exitPoint = nullptr;
    calledExit = true;
    return exitStatus;
  }
  const int status = entry();
  exitPoint = nullptr;
  return status;
}

void prepareConsole() {
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(sink, STDOUT_FILENO);
  close(sink);
  inputFd = memfd_create("stdin", MFD_CLOEXEC);
}

void feedInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(inputFd, 0) != 0 || pwrite(inputFd, data, size, 0) != static_cast<ssize_t>(size) ||
      lseek(inputFd, 0, SEEK_SET) != 0) {
    std::abort();
  }
  console::useInput(inputFd);
}

}  // namespace fuzzing
