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
      const std::size_t next = html.find("<kbd", i + 1);
      out += unescape(html.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next == std::string::npos ? html.size() : next;
      continue;
    }
    const std::size_t start = i + (isTyped ? typed.size() : key.size());
    const std::size_t close = html.find("</kbd>", start);
    const std::string inside = unescape(html.substr(start, close - start));
    out += isTyped ? "{" + inside + "}" : "\u2039" + inside + "\u203a";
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

// The moves of one step's part: its <li> items, and from its data the
// file and line of every move ("f": the files; "m": each move as "F/L:..."
// or "L:...", F the file when it is not the first, joined by ";").
PageStepMoves movesOf(const std::string& part) {
  PageStepMoves moves;
  const std::string data =
      between(part, "<script type=\"application/json\" class=\"moves\">", "</script>");
  std::vector<std::string> files;
  std::istringstream fileList(between(data, "\"f\":[", "]"));
  for (std::string file; std::getline(fileList, file, ',');) {
    files.push_back(file.size() >= 2 ? file.substr(1, file.size() - 2) : file);
  }
  std::vector<std::string> fileOfMove;
  std::istringstream moveList(between(data, "\"m\":\"", "\""));
  for (std::string move; std::getline(moveList, move, ';');) {
    const std::string key = move.substr(0, move.find(':'));
    const std::size_t slash = key.find('/');
    const std::size_t file = slash == std::string::npos ? 0 : std::stoul(key.substr(0, slash));
    moves.lines.push_back(std::stoi(slash == std::string::npos ? key : key.substr(slash + 1)));
    fileOfMove.push_back(file < files.size() ? files[file] : std::string{});
  }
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
    shown.file = index < fileOfMove.size() ? fileOfMove[index] : std::string{};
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
      page.moves.push_back(movesOf(part));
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
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace support
