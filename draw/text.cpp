#include "text.h"

#include <algorithm>
#include <iterator>

#include "utf8.h"

namespace listview {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// East Asian wide and fullwidth characters, and the emoji that terminals
// draw two columns wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks of the common scripts, Hangul's medial and final jamo and
// the variation selectors: drawn over the character before them.
constexpr Range kJoining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},   {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// Invisible characters that change how the text around them is ordered or
// broken, or hide where one word ends: never shown as themselves.
constexpr Range kFormatting[] = {
    {0x061C, 0x061C},  // Arabic letter mark
    {0x180E, 0x180E},  // Mongolian vowel separator
    {0x200B, 0x200F},  // zero-width space, joiners, left-to-right and right-to-left marks
    {0x2028, 0x202E},  // line and paragraph separators, embeddings and overrides
    {0x2060, 0x206F},  // word joiner, invisible operators, isolates, deprecated formats
    {0xFEFF, 0xFEFF},  // byte order mark
    {0xFFF9, 0xFFFB},  // interlinear annotation
};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t codePoint) {
  const Range* end = std::end(ranges);
  const Range* found =
      std::lower_bound(std::begin(ranges), end, codePoint,
                       [](const Range& range, char32_t wanted) { return range.last < wanted; });
  return found != end && found->first <= codePoint;
}

bool isNoncharacter(char32_t codePoint) {
  return (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFEU) == 0xFFFEU;
}

// Printable ASCII: shown as itself, one column wide, whatever the locale.
bool printable(char byte) { return byte >= 0x20 && byte < 0x7F; }

// Combining marks in a row beyond this many are escaped, so that a text
// cut to some columns is also bounded in bytes.
constexpr std::size_t kMostJoined = 8;

// Walks the characters of a text in its safe form: each step is either a
// shown character or the escape of one that is not.
struct Scanner {
  std::string_view bytes;
  bool utf8;
  std::size_t at = 0;
  std::size_t joined = 0;  // combining marks in a row so far

  struct Unit {
    std::string_view bytes;
    std::size_t columns;
    bool escaped;
  };

  bool done() const { return at >= bytes.size(); }

  // Passes over the printable ASCII from here, at most `most` bytes, each
  // a unit of one column shown as itself; returns how many.
  std::size_t skipPrintable(std::size_t most) {
    const std::size_t from = at;
    const std::size_t end = bytes.size() - at > most ? at + most : bytes.size();
    while (at < end && printable(bytes[at])) {
      ++at;
    }
    if (at > from) {
      joined = 0;
    }
    return at - from;
  }

  Unit next() {
    if (printable(bytes[at])) {
      joined = 0;
      return Unit{bytes.substr(at++, 1), 1, false};
    }
    Character character = readCharacter(bytes.substr(at), utf8);
    if (character.shown && character.columns == 0 && ++joined > kMostJoined) {
      character.shown = false;
    }
    if (!character.shown || character.columns > 0) {
      joined = 0;
    }
    const Unit unit{bytes.substr(at, character.length),
                    character.shown ? character.columns : 4 * character.length, !character.shown};
    at += character.length;
    return unit;
  }
};

void appendUnit(std::string& out, const Scanner::Unit& unit) {
  if (!unit.escaped) {
    out.append(unit.bytes);
    return;
  }
  for (const char byte : unit.bytes) {
    out += escapeByte(static_cast<unsigned char>(byte)).text;
  }
}

}  // namespace

ByteEscape escapeByte(unsigned char byte) {
  constexpr char digits[] = "0123456789ABCDEF";
  return ByteEscape{{'\\', 'x', digits[byte >> 4U], digits[byte & 0xFU], '\0'}};
}

Character readCharacter(std::string_view bytes, bool utf8) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  Character character;
  if (lead < 0x80) {
    character.shown = lead >= 0x20 && lead != 0x7F;
    character.control = !character.shown;
    return character;
  }
  if (!utf8) {
    return character;
  }
  const console::utf8::Character decoded = console::utf8::decode(bytes);
  if (decoded.length == 0) {
    return character;  // a byte that starts no character: escaped alone
  }
  character.length = decoded.length;
  const char32_t codePoint = decoded.codePoint;
  if (codePoint <= 0x9F || isNoncharacter(codePoint) || within(kFormatting, codePoint)) {
    return character;
  }
  character.shown = true;
  character.columns = within(kWide, codePoint) ? 2 : (within(kJoining, codePoint) ? 0 : 1);
  return character;
}

std::size_t safeColumns(std::string_view bytes, bool utf8, std::size_t limit) {
  Scanner scanner{bytes, utf8};
  std::size_t columns = 0;
  while (!scanner.done() && columns <= limit) {
    columns += scanner.skipPrintable(limit + 1 - columns);
    if (!scanner.done() && columns <= limit) {
      columns += scanner.next().columns;
    }
  }
  return columns;
}

std::size_t appendSafeText(std::string& out, std::string_view bytes, bool utf8, std::size_t columns,
                           std::string_view mark, std::size_t markColumns) {
  const std::size_t natural = safeColumns(bytes, utf8, columns);
  if (natural <= columns) {
    appendSafeText(out, bytes, utf8);
    return natural;
  }
  const bool marked = columns > markColumns;
  const std::size_t room = marked ? columns - markColumns : columns;
  std::size_t taken = 0;
  Scanner scanner{bytes, utf8};
  while (!scanner.done()) {
    const Scanner::Unit unit = scanner.next();
    if (taken + unit.columns > room) {
      break;
    }
    appendUnit(out, unit);
    taken += unit.columns;
  }
  if (marked) {
    out.append(mark);
    taken += markColumns;
  }
  return taken;
}

void appendSafeText(std::string& out, std::string_view bytes, bool utf8) {
  Scanner scanner{bytes, utf8};
  while (!scanner.done()) {
    const std::size_t from = scanner.at;
    out.append(bytes.substr(from, scanner.skipPrintable(bytes.size())));
    if (!scanner.done()) {
      appendUnit(out, scanner.next());
    }
  }
}

SafeText safeText(std::string_view bytes, bool utf8, std::size_t columns, std::string_view mark,
                  std::size_t markColumns) {
  SafeText out;
  out.columns = appendSafeText(out.text, bytes, utf8, columns, mark, markColumns);
  return out;
}

std::string safeText(std::string_view bytes, bool utf8) {
  std::string out;
  appendSafeText(out, bytes, utf8);
  return out;
}

}  // namespace listview
