#include "recorded_page.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace support {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++found;
  }
  return found;
}

// One pass from left to right, so text that a reference yields is not read again: "&amp;lt;"
// becomes "&lt;", not "<". A reference missing from the table stays as written.
std::string unescape(const std::string& html) {
  static const std::map<std::string, std::string> references = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"#39", "'"}};
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const std::size_t end = html[i] == '&' ? html.find(';', i) : std::string::npos;
    const auto found = end == std::string::npos ? references.end()
                                                : references.find(html.substr(i + 1, end - i - 1));
    if (found == references.end()) {
      out += html[i];
      continue;
    }
    out += found->second;
    // The loop's own increment then steps past the semicolon.
    i = end;
  }
  return out;
}

// The dialogue of one <pre class="dialogue">, in the sample sessions' notation.
std::string readable(const std::string& html) {
  const std::string typed = "<kbd class=\"typed\">";
  const std::string key = "<kbd class=\"key\">";
  std::string out;
  std::size_t i = 0;
  while (i < html.size()) {
    const bool isTyped = html.compare(i, typed.size(), typed) == 0;
    const bool isKey = html.compare(i, key.size(), key) == 0;
    if (!isTyped && !isKey) {
      // The search starts at i + 1 so that a kbd element of some other class, standing at i
      // itself, is copied as text and the loop still moves on.
      const std::size_t next = html.find("<kbd", i + 1);
      out += unescape(html.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next == std::string::npos ? html.size() : next;
      continue;
    }
    const std::size_t start = i + (isTyped ? typed.size() : key.size());
    const std::size_t close = html.find("</kbd>", start);
    const std::string inside = unescape(html.substr(start, close - start));
    out += isTyped ? "{" + inside + "}" : "\u2039" + inside + "\u203a";
    // 6 is the length of "</kbd>".
    i = close + 6;
  }
  return out;
}

// The text between `open` (from `from` on) and the next `close`; empty
// when there is none.
std::string between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t from = 0) {
  const std::size_t start = text.find(open, from);
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? std::string{}
                                  : text.substr(start + open.size(), end - start - open.size());
}

// A JSON string's text from its opening quote at `at`, which moves on past
// its closing one. The page escapes with \" \\ and \u00XX only.
std::string jsonString(const std::string& data, std::size_t& at) {
  std::string text;
  for (++at; at < data.size() && data[at] != '"'; ++at) {
    if (data[at] == '\\' && at + 1 < data.size()) {
      ++at;
      if (data[at] == 'u' && at + 4 < data.size()) {
        text += static_cast<char>(std::stoi(data.substr(at + 1, 4), nullptr, 16));
        at += 4;
        continue;
      }
    }
    text += data[at];
  }
  ++at;
  return text;
}

// Where `at` stands just after `key` in `data`, or at its end.
std::size_t after(const std::string& data, const std::string& key) {
  const std::size_t found = data.find(key);
  return found == std::string::npos ? data.size() : found + key.size();
}

// The strings of a JSON list of strings whose first starts at `at`.
std::vector<std::string> jsonStrings(const std::string& data, std::size_t at) {
  std::vector<std::string> strings;
  while (at < data.size() && data[at] == '"') {
    strings.push_back(jsonString(data, at));
    if (at >= data.size() || data[at] != ',') {
      break;
    }
    ++at;
  }
  return strings;
}

// The first field the page has given each node so far, by the page's
// number for it.
using Labels = std::map<std::size_t, std::string>;

// Brings `labels` up to a step's "d": [[number, "label"], ...], the nodes
// whose first field the step gives anew.
void readLabels(const std::string& data, Labels& labels) {
  for (std::size_t at = after(data, "\"d\":["); at < data.size() && data[at] == '[';) {
    const std::size_t comma = data.find(',', at);
    if (comma == std::string::npos) {
      return;
    }
    const std::size_t number = std::stoul(data.substr(at + 1, comma - at - 1));
    at = comma + 1;
    labels[number] = jsonString(data, at);
    at = data.find(']', at);
    at = at == std::string::npos ? data.size() : at + 1;
    at += at < data.size() && data[at] == ',' ? 1 : 0;
  }
}

// Every move of a step's data, whole: its file and line, and where each of
// its names points, written as the page writes it ("prev \u2192 Al").
//   "f": the files; "d": the nodes whose first field the step gives anew,
//   each [number, label], the page numbering its nodes once for all steps;
//   "n": each mark's names, by "F/L"; "m": the moves, each "F/L:T,T" (F the
//   file when not the first, each T a node's number in base 36 or nothing
//   for null, followed by W for a next written, N for a node new, R for one
//   released), joined by ";".
std::vector<PageMove> movesIn(const std::string& data, Labels& labels) {
  const std::vector<std::string> files = jsonStrings(data, after(data, "\"f\":["));
  readLabels(data, labels);
  std::map<std::string, std::string> names;
  for (std::size_t at = after(data, "\"n\":{"); at < data.size() && data[at] == '"';) {
    const std::string key = jsonString(data, at);
    ++at;  // the colon
    names[key] = jsonString(data, at);
    at += at < data.size() && data[at] == ',' ? 1 : 0;
  }
  std::size_t at = after(data, "\"m\":");
  const std::string list = at < data.size() ? jsonString(data, at) : std::string{};
  std::vector<PageMove> moves;
  std::istringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ';');) {
    PageMove move;
    const std::string key = entry.substr(0, entry.find(':'));
    const std::size_t slash = key.find('/');
    const std::size_t file = slash == std::string::npos ? 0 : std::stoul(key.substr(0, slash));
    move.file = file < files.size() ? files[file] : std::string{};
    move.line = std::stoi(slash == std::string::npos ? key : key.substr(slash + 1));
    std::istringstream given(names[key]);
    for (std::string name; std::getline(given, name, ',');) {
      move.names.push_back(name);
    }
    std::istringstream targets(entry.substr(key.size() + 1) + ",");
    std::size_t i = 0;
    for (std::string target; std::getline(targets, target, ','); ++i) {
      move.where += i == 0 ? "" : "  ";
      move.where += (i < move.names.size() ? move.names[i] : "?") + " \u2192 ";
      const std::size_t digits = std::min(target.find_first_of("WNR"), target.size());
      if (target.empty() || digits == 0) {
        move.where += "null";
        continue;
      }
      const std::size_t node = std::stoul(target.substr(0, digits), nullptr, 36);
      const auto label = labels.find(node);
      move.where += label != labels.end() ? label->second : "?";
      if (target.find('R') != std::string::npos) {
        move.where += " (released)";
      } else if (target.find('N') != std::string::npos) {
        move.where += " (new)";
      }
    }
    moves.push_back(move);
  }
  return moves;
}

// The moves of one step's part: its <li> items, and every move from its
// data.
PageStepMoves movesOf(const std::string& part, Labels& labels) {
  PageStepMoves moves;
  moves.all = movesIn(
      between(part, "<script type=\"application/json\" class=\"moves\">", "</script>"), labels);
  const std::string item = "<li class=\"move\" data-line=\"";
  const std::string more = "<li class=\"more\">";
  for (std::size_t at = part.find("<li class=\""); at != std::string::npos;
       at = part.find("<li class=\"", at + 1)) {
    const std::string li = part.substr(at, part.find("</li>", at) - at);
    PageMove shown;
    if (li.rfind(more, 0) == 0) {
      shown.more = true;
      shown.where = unescape(li.substr(more.size()));
      moves.shown.push_back(shown);
      continue;
    }
    if (li.rfind(item, 0) != 0) {
      continue;
    }
    shown.line = std::stoi(li.substr(item.size()));
    const std::size_t index = std::stoul(between(li, "data-move=\"", "\""));
    shown.file = index < moves.all.size() ? moves.all[index].file : std::string{};
    shown.code = unescape(between(li, "<span class=\"code\">", "</span>"));
    shown.where = unescape(between(li, "<span class=\"where\">", "</span>"));
    const std::string cursor = "data-name=\"";
    for (std::size_t name = li.find(cursor); name != std::string::npos;
         name = li.find(cursor, name + 1)) {
      shown.names.push_back(unescape(between(li, cursor, "\"", name)));
    }
    moves.shown.push_back(shown);
  }
  return moves;
}

}  // namespace

RecordedPage readRecordedPage(const std::string& path) {
  RecordedPage page;
  Labels labels;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return page;
  }
  page.found = true;
  std::ostringstream all;
  all << file.rdbuf();
  page.html = all.str();
  const std::string& html = page.html;
  const std::string main = "<main>\n";
  const std::size_t body = html.find(main);
  if (html.rfind("<!DOCTYPE html>\n", 0) != 0 || body == std::string::npos) {
    return page;
  }
  // The parts after the head, each from its <section to the next one's.
  const std::string section = "<section class=\"";
  const std::string wholeEnd = "<span class=\"whole\"></span>\n</section>\n";
  const std::string pageEnd = "</main>\n</body>\n</html>\n";
  bool allWhole = true;
  for (std::size_t at = html.find(section, body); at != std::string::npos;) {
    const std::size_t next = html.find(section, at + 1);
    const std::string part = html.substr(at, next == std::string::npos ? next : next - at);
    at = next;
    const bool isEnd = part.rfind(section + "end\"", 0) == 0;
    const std::size_t close = part.find(wholeEnd);
    const bool whole =
        close != std::string::npos &&
        (isEnd ? part.compare(close + wholeEnd.size(), std::string::npos, pageEnd) == 0
               : close + wholeEnd.size() == part.size());
    if (!whole) {
      allWhole = false;
      page.cut = next == std::string::npos;
      continue;
    }
    if (isEnd) {
      page.finished = part.find("<p>The session ended here.</p>") != std::string::npos;
      const std::string exitHeading = "<h2 class=\"at-exit\">";
      if (const std::size_t heading = part.find(exitHeading); heading != std::string::npos) {
        const std::size_t start = heading + exitHeading.size();
        page.atExit = unescape(part.substr(start, part.find("</h2>", start) - start));
        page.atExitDrawn =
            part.find("<div class=\"view at-exit\"><svg ", start) != std::string::npos;
      }
    } else {
      ++page.steps;
      page.svgs += count(part, "<svg ");
      const std::size_t heading = part.find("<h2>");
      page.captions.push_back(
          unescape(part.substr(heading + 4, part.find("</h2>", heading) - heading - 4)));
      page.moves.push_back(movesOf(part, labels));
    }
    // As a browser reads it: the line break right after <pre> is not content.
    const std::string open = "<pre class=\"dialogue\">\n";
    const std::size_t pre = part.find(open);
    if (pre != std::string::npos) {
      const std::size_t start = pre + open.size();
      page.dialogue += readable(part.substr(start, part.find("</pre>", start) - start));
    }
  }
  page.complete = allWhole && (html.find(section, body) != std::string::npos ||
                               html.compare(body, std::string::npos, main) == 0);
  return page;
}

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/record-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place. On failure path stays empty, and the
  // destructor then removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) {
    path = pattern;
  }
}

namespace {

// Removes `folder` with all it holds.
void removeAll(const std::string& folder) {
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      std::string file = folder;
      file.append("/").append(name);
      // Without the test for "..", the recursion would climb into the parent folder. unlink fails
      // on a folder, which sends it to removeAll(), and it removes a symbolic link itself without
      // following it.
      if (name != "." && name != ".." && unlink(file.c_str()) != 0) {
        removeAll(file);  // a folder a test made
      }
    }
    closedir(listing);
  }
  rmdir(folder.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  if (!path.empty()) {
    removeAll(path);
  }
}

std::vector<std::string> ScratchFolder::files() const {
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(folder);
  }
  // readdir gives names in no set order, so sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace support
