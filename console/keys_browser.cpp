// One key from the page, the browser's terminal. The page hands over each
// key press as the bytes a terminal sends for it (an arrow as its escape
// sequence, a letter as UTF-8, Enter as a newline), and the wait yields to
// the browser until one comes (Asyncify). As on a terminal, one key press is
// one key: its first byte is its code, the rest goes with it.
#include <emscripten.h>

#include <cstddef>

#include "capture.h"
#include "console.h"
#include "streams.h"
#include "utf8.h"

namespace console {
namespace {

// The longest key taken whole, as on the terminal.
constexpr std::size_t kMaxKeyLength = 32;

// Waits for the next key press on the page; writes its bytes to `bytes`, at
// most `capacity` of them, and returns how many.
EM_ASYNC_JS(int, pageWaitKey, (unsigned char* bytes, int capacity), {
  const key = await Module['terminal'].waitKey();
  const length = Math.min(key.length, capacity);
  HEAPU8.set(key.subarray(0, length), bytes);
  return length;
});

// Shows the key on the page as typed, not on standard output.
EM_JS(void, pageEcho, (const unsigned char* bytes, int length),
      { Module['terminal'].echo(HEAPU8.slice(bytes, bytes + length)); });

// Printable: an ASCII graphic character or blank, or a whole UTF-8
// character.
bool printable(const unsigned char* key, std::size_t length) {
  if (length == 1) {
    return key[0] >= 0x20 && key[0] <= 0x7e;
  }
  return length > 1 && utf8::sequenceLength(key[0]) == length;
}

int waitKey(bool echo) {
  streams::flushOutput();
  unsigned char key[kMaxKeyLength];
  const int length = pageWaitKey(key, static_cast<int>(sizeof key));
  if (length <= 0) {
    return noKey;
  }
  if (echo && printable(key, static_cast<std::size_t>(length))) {
    pageEcho(key, length);
  }
  return key[0];
}

}  // namespace

int getch() { return noteKey(waitKey(false)); }

int getche() { return noteKey(waitKey(true)); }

}  // namespace console
