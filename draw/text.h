// What a text looks like when a view shows it: which of its characters are
// shown as themselves, how many columns each takes on a terminal, and the
// safe form of the text that the terminal drawing, the SVG and the page all
// write. The one UTF-8 decoder (console/utf8.h) reads the bytes.
//
// A character is shown as itself when it is printable. Everything else is
// written escaped, as \xNN for each of its bytes: control characters (C0,
// DEL and C1, U+0080 to U+009F, also written in UTF-8), the invisible
// formatting characters that reorder or hide text (the bidirectional
// embeddings, overrides, isolates and marks, zero-width spaces and joiners,
// the line and paragraph separators, the byte order mark), noncharacters
// (U+FDD0 to U+FDEF, and U+FFFE and U+FFFF of every plane, which XML
// forbids), and bytes that are not UTF-8. Without UTF-8 every byte that is not
// printable ASCII is escaped.
//
// Columns: one for most characters, two for East Asian wide characters and
// emoji, none for combining marks, which join the character before them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace listview {

struct Character {
  std::size_t length = 1;   // its bytes, at least 1
  std::size_t columns = 1;  // when shown: 0, 1 or 2
  bool shown = false;       // false: written as \xNN for each of its bytes
  bool control = false;     // a C0 control or DEL (a single byte)
};

// The character at the front of `bytes`, which must not be empty.
[[nodiscard]] Character readCharacter(std::string_view bytes, bool utf8);

// Columns `bytes` takes in its safe form, counted up to `limit`: a text
// wider than `limit` gives a number above it (no more than limit + 4).
[[nodiscard]] std::size_t safeColumns(std::string_view bytes, bool utf8, std::size_t limit);

struct SafeText {
  std::string text;
  std::size_t columns = 0;
};

// The safe form of `bytes`, at most `columns` wide. A text that is wider is
// cut on a character (or an escape) and ends in `mark`, `markColumns` wide,
// unless the columns leave no room for it beside one column of the text.
[[nodiscard]] SafeText safeText(std::string_view bytes, bool utf8, std::size_t columns,
                                std::string_view mark, std::size_t markColumns);

// How a byte that is not shown is written: \xNN, in upper case.
struct ByteEscape {
  char text[5];  // four characters and a zero
};
[[nodiscard]] ByteEscape escapeByte(unsigned char byte);

// The safe form of the whole of `bytes`.
[[nodiscard]] std::string safeText(std::string_view bytes, bool utf8);

// The same two, appended to `out`; the first returns the columns it took.
std::size_t appendSafeText(std::string& out, std::string_view bytes, bool utf8, std::size_t columns,
                           std::string_view mark, std::size_t markColumns);
void appendSafeText(std::string& out, std::string_view bytes, bool utf8);

}  // namespace listview
