/*
 * Keeps a small table of pointers to embedded sources and answers questions about their text by
 * line number. addSources has to fill the table before sourceOf can match a compiler's path to an
 * entry; the line functions then work on the entry they are given. No line index is kept: lineOf
 * scans from the top of the text at each call, and statementBefore and functionAround call it for
 * each line they try.
 */
#include "sources.h"

#include <cstring>

namespace listview {
namespace {

// Enough for every file of one program: its main and its list.
constexpr std::size_t kMostFiles = 16;

const SourceFile* known[kMostFiles] = {};
std::size_t knownCount = 0;

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view trimmed(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

}  // namespace

int lineCount(const SourceFile& source) {
  int count = 0;
  for (const char* at = source.text; *at != '\0'; ++at) {
    count += *at == '\n' ? 1 : 0;
  }
  return count;
}

void addSources(const SourceFile* files, std::size_t count) {
  for (std::size_t i = 0; i < count && knownCount < kMostFiles; ++i) {
    known[knownCount++] = &files[i];
  }
}

std::size_t sourceCount() { return knownCount; }

const SourceFile& sourceAt(std::size_t index) { return *known[index]; }

const SourceFile* sourceOf(const char* file) {
  const std::string_view named = file;
  for (std::size_t i = 0; i < knownCount; ++i) {
    // Where the path is a shorter end of `named`, at least one character stands before it, so the
    // separator's index cannot fall below 0. Asking for the separator keeps "my_list.cpp" from
    // matching "list.cpp".
    const std::string_view path = known[i]->path;
    // A whole path's end: "/namebook/name_list.cpp", or the path itself.
    if (named == path || (endsWith(named, path) && named[named.size() - path.size() - 1] == '/') ||
        (endsWith(named, path) && named[named.size() - path.size() - 1] == '\\')) {
      return known[i];
    }
  }
  return nullptr;
}

std::string_view lineOf(const SourceFile& source, int line) {
  std::string_view text = source.text;
  for (int at = 1; at < line; ++at) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      return {};
    }
    text.remove_prefix(end + 1);
  }
  if (line < 1) {
    return {};
  }
  return text.substr(0, text.find('\n'));
}

int statementBefore(const SourceFile& source, int line) {
  // A statement written over several lines gives its last one.
  for (int at = line - 1; at >= 1; --at) {
    const std::string_view code = trimmed(lineOf(source, at));
    if (!code.empty() && code.substr(0, 2) != "//" && code.substr(0, 5) != "MOVE(") {
      return at;
    }
  }
  return 0;
}

Lines functionAround(const SourceFile& source, int line) {
  const auto isStart = [](std::string_view code) {
    // A definition begins at the start of a line with a word; a namespace,
    // a record or a preprocessor line is no function.
    return !code.empty() &&
           ((code.front() >= 'a' && code.front() <= 'z') ||
            (code.front() >= 'A' && code.front() <= 'Z')) &&
           code.substr(0, 9) != "namespace" && code.substr(0, 6) != "struct" &&
           code.substr(0, 5) != "class" && code.substr(0, 6) != "extern" &&
           code.substr(0, 8) != "template" && code.back() != ';';
  };
  Lines lines;
  for (int at = line; at >= 1; --at) {
    if (isStart(lineOf(source, at))) {
      lines.first = at;
      break;
    }
  }
  if (lines.first == 0) {
    return {};
  }
  const int count = lineCount(source);
  // Only an unindented brace alone on its line ends the function, so the indented braces of inner
  // blocks are passed over.
  for (int at = line; at <= count; ++at) {
    if (lineOf(source, at) == "}") {
      lines.last = at;
      return lines;
    }
  }
  // The start already found is dropped, so a caller gets both lines or neither.
  return {};
}

}  // namespace listview
