// The copy of standard output on Windows, whose C runtime has no stream that
// can stand in for standard output: standard output's descriptor is put on a
// pipe, and whatever comes out of the pipe is written through to the real
// standard output and kept for the copy. A thread forwards it while the
// program runs; taking the copy forwards what is left in the pipe on the
// program's own thread, then reads what still waits in standard output's
// buffer, so the copy is whole up to that moment and standard output is
// written no sooner than the program would write it. Bytes come out of the
// pipe only under one lock, so nothing is taken out of order or twice.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "buffer.h"
#include "output_copy.h"

namespace listview {
namespace {

OutputCopy handOn{};
bool copying = false;
int realOutput = -1;  // a descriptor of the real standard output
HANDLE real = INVALID_HANDLE_VALUE;
HANDLE pipeOut = INVALID_HANDLE_VALUE;  // the end the copy reads
HANDLE forwarder = nullptr;             // the thread
CRITICAL_SECTION lock;

// Under the lock:
Buffer kept;            // the copy not yet handed on
std::size_t taken = 0;  // bytes taken from the buffer that have not come out of the pipe yet
bool stopping = false;  // the thread is to end
bool failed = false;    // the real standard output could not be written
Buffer unwritten;       // what it could not take when it first failed

// Writes through to the real standard output, and keeps the copy of what
// was not taken from standard output's buffer already.
void forward(const char* bytes, DWORD count) {
  const DWORD skipped = taken < count ? static_cast<DWORD>(taken) : count;
  taken -= skipped;
  append(kept, bytes + skipped, count - skipped);
  DWORD at = 0;
  while (!failed && at < count) {
    DWORD written = 0;
    if (WriteFile(real, bytes + at, count - at, &written, nullptr) == 0) {
      failed = true;
      append(unwritten, bytes + at, count - at);
    }
    at += written;
  }
}

// Forwards what waits in the pipe, under the lock. False when nothing did.
bool drain() {
  bool any = false;
  for (;;) {
    DWORD waiting = 0;
    if (PeekNamedPipe(pipeOut, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting == 0) {
      return any;
    }
    char chunk[65536];
    DWORD got = 0;
    const DWORD wanted = waiting < sizeof chunk ? waiting : static_cast<DWORD>(sizeof chunk);
    if (ReadFile(pipeOut, chunk, wanted, &got, nullptr) == 0 || got == 0) {
      return any;
    }
    forward(chunk, got);
    any = true;
  }
}

DWORD WINAPI forwardWhileRunning(void* /*unused*/) {
  for (;;) {
    EnterCriticalSection(&lock);
    const bool any = drain();
    const bool done = stopping;
    LeaveCriticalSection(&lock);
    if (done) {
      return 0;
    }
    if (!any) {
      Sleep(1);
    }
  }
}

// What waits in standard output's buffer, from its start: the C runtime's
// stream (msvcrt's) shows where its buffer begins and where writing stands.
const char* waiting(std::size_t& count) {
  count = 0;
#if !defined(_UCRT)
  FILE* stream = stdout;
  if (stream->_base != nullptr && stream->_ptr > stream->_base) {
    count = static_cast<std::size_t>(stream->_ptr - stream->_base);
  }
  return stream->_base;
#else
  std::fflush(stdout);  // the runtime does not show its buffer: it goes through the pipe
  return nullptr;
#endif
}

}  // namespace

bool copyOutput(OutputCopy copy) {
  HANDLE pipeIn = INVALID_HANDLE_VALUE;
  if (CreatePipe(&pipeOut, &pipeIn, nullptr, 65536) == 0) {
    return false;
  }
  std::fflush(stdout);  // nothing is written yet; this only empties the stream
  realOutput = _dup(1);
  const int in = _open_osfhandle(reinterpret_cast<intptr_t>(pipeIn), _O_WRONLY | _O_BINARY);
  if (realOutput < 0 || in < 0) {
    if (realOutput >= 0) {
      _close(realOutput);
    }
    in < 0 ? CloseHandle(pipeIn) : _close(in);
    CloseHandle(pipeOut);
    return false;
  }
  real = reinterpret_cast<HANDLE>(_get_osfhandle(realOutput));
  InitializeCriticalSection(&lock);
  stopping = false;
  failed = false;
  forwarder = CreateThread(nullptr, 0, forwardWhileRunning, nullptr, 0, nullptr);
  if (forwarder == nullptr) {
    DeleteCriticalSection(&lock);
    _close(in);
    _close(realOutput);
    CloseHandle(pipeOut);
    errno = ENOMEM;
    return false;
  }
  _dup2(in, 1);
  _close(in);
  _setmode(1, _O_BINARY);
  handOn = copy;
  taken = 0;
  copying = true;
  return true;
}

bool takeOutput() {
  if (!copying) {
    return true;
  }
  EnterCriticalSection(&lock);
  drain();
  std::size_t count = 0;
  const char* buffer = waiting(count);
  if (count > taken) {
    append(kept, buffer + taken, count - taken);
    taken = count;
  }
  Buffer copied = kept;
  kept = Buffer{};
  LeaveCriticalSection(&lock);
  const bool whole = !copied.failed;
  if (copied.size > 0 && handOn.written != nullptr) {
    handOn.written(copied.data, copied.size);
  }
  release(copied);
  return whole;
}

void stopCopyingOutput() {
  if (!copying) {
    return;
  }
  (void)takeOutput();
  handOn = OutputCopy{};
  EnterCriticalSection(&lock);
  stopping = true;
  LeaveCriticalSection(&lock);
  WaitForSingleObject(forwarder, INFINITE);
  CloseHandle(forwarder);
  DeleteCriticalSection(&lock);
  // What still waits in the buffer goes to the real standard output when
  // the program's end flushes it.
  _dup2(realOutput, 1);  // closes the pipe's end that standard output wrote to
  _close(realOutput);
  CloseHandle(pipeOut);
  copying = false;
  // What the real standard output could not take goes back to the stream
  // unwritten: the flush at the program's end meets the failure again and
  // says why, as it would have without the copy.
  if (failed) {
    std::fwrite(unwritten.data, 1, unwritten.size, stdout);
  }
  release(kept);
  release(unwritten);
}

}  // namespace listview
