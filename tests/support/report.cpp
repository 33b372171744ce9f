/*
 * Turns a run's result into one printable account, with raw bytes made visible and long texts cut
 * to their end. The cut comes before the escaping, so the limit counts original bytes and the
 * shown text can be longer. The other two functions trim and search output as it is, unescaped.
 */
#include "report.h"

#include <cstdio>
#include <cstring>

#include "dialogue.h"

namespace dialogue {

std::string escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xe2 would be negative and print as more than two hex
    // digits.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\\') {
      // Doubling the backslash keeps a typed "\n" distinct from a real line break.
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
    return escape(text.size() > kShown ? text.substr(text.size() - kShown) : text);
  };
  std::string account = "program " + run.program + ": ";
  // This comes first because a run killed for hanging has a signal as well.
  if (outcome.timedOut) {
    account += "seemed hung, and was killed: " + outcome.hang;
  } else if (outcome.signal != 0) {
#ifdef _WIN32
    account += "died by signal " + std::to_string(outcome.signal);
#else
    account += std::string("died by signal ") + strsignal(outcome.signal);
#endif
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

void keepTail(std::string& text, std::size_t tail) {
  // Waiting for double the size keeps the moving of bytes rare. With a tail of 100, nothing
  // happens up to 200 bytes, and at 201 the first 101 go.
  if (tail > 0 && text.size() > 2 * tail) {
    text.erase(0, text.size() - tail);
  }
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // The search resumes after the whole match, so "aa" is found twice in "aaaa". The part must not
  // be empty, or the position would never advance.
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace dialogue
