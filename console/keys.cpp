// The key waits: one whole key from the terminal, and the keys typed with it
// taken, in order, by the waits that follow.
//
// Ctrl-D at a key wait ends the input, as it does on an empty line: the
// wait gives no key, nor does any wait after it, and standard input reads as
// ended from then on.
//
// Everything typed on the terminal while a wait is on belongs to the keys.
// A wait reads one key; when more has been typed after it, the terminal is
// left in the wait's mode, and the waits that follow read the rest from it,
// a key each. In that mode the terminal holds whatever comes, however long,
// and holds up its sender while its queue is full; back in canonical mode
// it would keep no more than one line of 4 KiB and drop the rest of a long
// paste. The settings are put back once a wait finds nothing more typed
// after its key, and before anything else would read the terminal (a read
// of standard input when that is a terminal, a drop of what is pending, the
// end of the program): then what is still typed is taken in, key by key,
// and kept for the waits (or dropped), so nothing typed at a wait is ever
// left on the terminal, where it would become part of the next line read
// or reach the shell after the program.
#include <cstring>

#include "backend.h"
#include "console.h"
#include "front.h"
#include "observe.h"
#include "utf8.h"

namespace console {
namespace {

constexpr unsigned char kEscape = 0x1b;
// Ctrl-D: the end of input, on a terminal's line and at a key wait alike.
constexpr unsigned char kEndOfInput = 0x04;
// The longest key taken whole; an escape sequence is never longer in
// practice, and a longer one is cut here.
constexpr std::size_t kMaxKeyLength = 32;
// How long the rest of a key may take after its first byte. A terminal
// sends a key's bytes in one write, so they are there at once; the margin
// is for slow links. Escape pressed alone costs this much.
constexpr int kRestOfKeyMilliseconds = 100;
// A paste is over once nothing more of it has come for this long: the
// terminal sends the rest as soon as the keys before it are read.
constexpr int kPasteGapMilliseconds = 100;
// The most kept of the keys still typed when something else must read the
// terminal; what is typed past it is dropped.
constexpr std::size_t kMostKept = std::size_t{32} * 1024;
// The most taken in then, so that bytes that never stop coming cannot keep
// the program there; what the terminal still holds past it is discarded.
constexpr std::size_t kMostTakenIn = 32 * kMostKept;
// Room for the keys kept, each stored as its length and its bytes: all that
// may be kept, one-byte keys included.
constexpr std::size_t kKeptSize = 2 * kMostKept;

struct Key {
  unsigned char bytes[kMaxKeyLength];
  std::size_t length = 0;
};

struct Kept {
  unsigned char data[kKeptSize];
  std::size_t start = 0;
  std::size_t end = 0;
};

Kept kept;
int held = -1;         // a byte read after a key that is not part of it
bool ended = false;    // Ctrl-D has ended the input
bool holding = false;  // the wait's mode is left on for the keys typed with the last

// The next byte typed (a held one first), waiting at most `timeout`
// milliseconds (-1: as long as it takes). -1 when none came, or the
// terminal has gone away.
int nextByte(int timeout) {
  if (held >= 0) {
    const int byte = held;
    held = -1;
    return byte;
  }
  unsigned char byte = 0;
  return backend::readTerminal(&byte, 1, timeout) == 1 ? byte : -1;
}

bool inRange(int byte, int low, int high) { return byte >= low && byte <= high; }

// Adds the next byte of a key when it comes in time and is one of
// [low, high]; a byte out of that range is held for the next key.
bool take(Key& key, int low, int high) {
  if (key.length == kMaxKeyLength) {
    return false;
  }
  const int byte = nextByte(kRestOfKeyMilliseconds);
  if (byte < 0) {
    return false;
  }
  if (!inRange(byte, low, high)) {
    held = byte;
    return false;
  }
  key.bytes[key.length++] = static_cast<unsigned char>(byte);
  return true;
}

// The rest of a key a terminal sends: an escape sequence (ESC [ parameters
// final byte, ESC [ [ letter from the Linux console, ESC O letter) or a
// whole UTF-8 character. Escape followed by anything else is Escape alone,
// and what follows is the next key (so Alt with a key, which terminals send
// as ESC and the key, counts as two).
void takeRestOfTerminalKey(Key& key) {
  const unsigned char first = key.bytes[0];
  if (first == kEscape) {
    const int second = nextByte(kRestOfKeyMilliseconds);
    if (second == '[') {
      key.bytes[key.length++] = '[';
      if (take(key, 0x20, 0x7e)) {
        if (key.bytes[2] == '[') {
          take(key, 0x20, 0x7e);  // the Linux console's F1 to F5
        }
        // Parameter and intermediate bytes run on to the final byte.
        while (inRange(key.bytes[key.length - 1], 0x20, 0x3f) && take(key, 0x20, 0x7e)) {
        }
      }
    } else if (second == 'O') {
      key.bytes[key.length++] = 'O';
      take(key, 0x20, 0x7e);
    } else if (second >= 0) {
      held = second;
    }
    return;
  }
  const std::size_t length = utf8::sequenceLength(first);
  for (std::size_t i = 1; i < length; ++i) {
    const utf8::ByteRange allowed =
        i == 1 ? utf8::secondByteRange(first) : utf8::ByteRange{0x80, 0xBF};
    if (!take(key, allowed.low, allowed.high)) {
      break;
    }
  }
}

// An arrow or function key from the console: 0 or 224, and its own code,
// already there when the first is read.
bool isConsolePrefix(unsigned char code) { return code == 0 || code == 0xE0; }

// Reads one whole key, its first byte waiting at most `timeout`
// milliseconds (-1: as long as it takes). Empty when none came.
Key readKey(int timeout) {
  Key key;
  const int first = nextByte(timeout);
  if (first < 0) {
    return key;
  }
  key.bytes[key.length++] = static_cast<unsigned char>(first);
  if (backend::keyForm == backend::KeyForm::terminalBytes) {
    takeRestOfTerminalKey(key);
  } else if (isConsolePrefix(key.bytes[0])) {
    const int second = nextByte(0);
    if (second >= 0) {
      key.bytes[key.length++] = static_cast<unsigned char>(second);
    }
  }
  return key;
}

// Keeps `key` for a later wait; dropped when no room is left.
void keep(const Key& key) {
  if (kKeptSize - kept.end < key.length + 1) {
    return;
  }
  kept.data[kept.end++] = static_cast<unsigned char>(key.length);
  std::memcpy(kept.data + kept.end, key.bytes, key.length);
  kept.end += key.length;
}

// Takes the first kept key into `key`; false when none is kept.
bool takeKept(Key& key) {
  if (kept.start == kept.end) {
    return false;
  }
  key.length = kept.data[kept.start++];
  std::memcpy(key.bytes, kept.data + kept.start, key.length);
  kept.start += key.length;
  if (kept.start == kept.end) {
    kept.start = kept.end = 0;
  }
  return true;
}

// Whether more has been typed after the key just read; the byte that says
// so is held for the next key.
bool moreTyped() {
  if (held < 0) {
    held = nextByte(0);
  }
  return held >= 0;
}

// What becomes of the keys still typed when the wait's mode ends.
enum class Rest { keep, drop };

// Puts the terminal's settings back, when a wait left its mode on. First
// the keys still typed are taken in, until nothing more has come for a
// while: the first kMostKept bytes of them kept for the waits (or
// dropped), the rest dropped, so that none is left for what reads the
// terminal next.
void stopHolding(Rest rest) {
  if (!holding) {
    return;
  }
  holding = false;
  std::size_t taken = 0;
  while (taken < kMostTakenIn) {
    const Key key = readKey(kPasteGapMilliseconds);
    if (key.length == 0) {
      break;
    }
    taken += key.length;
    if (rest == Rest::keep && taken <= kMostKept) {
      keep(key);
    }
  }
  if (taken >= kMostTakenIn) {
    backend::discardTypedKeys();
  }
  backend::endKeyWait();
}

// Moves the complete lines typed ahead on the terminal, when it is standard
// input, to standard input's buffer, where the program's next reads find
// them; the key is then one typed after them.
void keepTypedLines() {
  const std::size_t ready = backend::linesTypedAhead(streams::inputFd());
  if (ready == 0) {
    return;
  }
  std::size_t room = 0;
  unsigned char* space = streams::inputSpace(room);
  const std::size_t wanted = ready < room ? ready : room;
  std::size_t got = 0;
  while (got < wanted) {
    const long count = backend::readTerminal(space + got, wanted - got, 0);
    if (count <= 0) {
      break;
    }
    got += static_cast<std::size_t>(count);
  }
  streams::inputAdded(got);
}

// Opens a wait on the terminal: its mode set, the lines typed ahead left to
// standard input. False when there is no terminal to wait on, or it has
// gone away.
bool startWaiting() {
  if (!terminal::openForKeys()) {
    return false;
  }
  // Flushed only when the wait is real, so a run without a terminal writes
  // in as few calls as its output allows.
  noteWait();
  streams::flushOutput();
  if (!backend::startKeyWait()) {
    return false;
  }
  keepTypedLines();
  return backend::enterKeyMode();
}

// The next key typed while the wait's mode is left on: one typed with the
// keys before it, or, when none comes, one the person is waited for.
Key nextHeldKey() {
  streams::flushOutput();  // the program's answer to the key before
  Key key = readKey(kPasteGapMilliseconds);
  if (key.length == 0) {
    noteWait();
    key = readKey(-1);
  }
  return key;
}

// Reads a key from the terminal; when more was typed after it, the wait's
// mode stays on for the next waits. Empty when there is no terminal to wait
// on, or it has gone away.
Key waitOnTerminal() {
  if (!holding && !startWaiting()) {
    return {};
  }
  const Key key = holding ? nextHeldKey() : readKey(-1);
  holding = key.length != 0 && moreTyped();
  if (!holding) {
    backend::endKeyWait();
  }
  return key;
}

// Printable: an ASCII graphic character or blank, a whole UTF-8 character
// from a terminal, or a character of the console's code page.
bool printable(const Key& key) {
  const unsigned char first = key.bytes[0];
  if (backend::keyForm == backend::KeyForm::consoleCodes) {
    return key.length == 1 && first >= 0x20 && first != 0x7F && !isConsolePrefix(first);
  }
  if (key.length == 1) {
    return inRange(first, 0x20, 0x7e);
  }
  return utf8::sequenceLength(first) == key.length;
}

int waitKey(bool echo) {
  if (ended) {
    return noKey;
  }
  Key key;
  if (takeKept(key)) {
    streams::flushOutput();  // the prompt before the key's echo
  } else {
    key = waitOnTerminal();
  }
  if (key.length == 0) {
    return noKey;
  }
  if (key.length == 1 && key.bytes[0] == kEndOfInput) {
    ended = true;
    keys::dropKept();
    streams::endInput();
    return noKey;
  }
  if (echo && printable(key)) {
    terminal::write({reinterpret_cast<const char*>(key.bytes), key.length});
  }
  return key.bytes[0];
}

}  // namespace

namespace keys {

void dropKept() {
  stopHolding(Rest::drop);
  kept.start = kept.end = 0;
  held = -1;
}

void beforeInputRead(int fd) {
  if (holding && backend::isTerminal(fd)) {
    stopHolding(Rest::keep);
  }
}

void finish() { dropKept(); }

void restart() {
  dropKept();
  ended = false;
}

}  // namespace keys

int getch() { return noteKey(waitKey(false)); }

int getche() { return noteKey(waitKey(true)); }

}  // namespace console
