#include "moves_html.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "draw_assets.h"
#include "fit.h"
#include "sources.h"
#include "text.h"

namespace listview {
namespace {

std::string_view nameOf(const MoveTarget& target) { return {target.name, target.nameSize}; }

// A text as a JSON string's content, safe inside <script> too.
void appendJson(Buffer& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      const char escaped[] = {'\\', c};
      append(out, escaped, 2);
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4U], kHex[byte & 15U]};
      append(out, escaped, 6);
    } else {
      append(out, &c, 1);
    }
  }
}

std::size_t numberOf(NodeNumbering& numbering, Address address) {
  const auto [at, made] = numbering.numbers.emplace(address, numbering.next);
  if (made) {
    ++numbering.next;
  }
  return at->second;
}

void appendStatic(Buffer& out, const Snapshot& snapshot, const Move& move, std::size_t index,
                  NodeNumbering& numbering) {
  append(out, "<li class=\"move\" data-line=\"");
  appendNumber(out, move.line);
  append(out, "\" data-move=\"");
  appendNumber(out, static_cast<long long>(index));
  append(out, "\"><span class=\"line\">");
  appendNumber(out, move.line);
  append(out, "</span>  <span class=\"code\">");
  const std::string_view code = fit::codeOf(move);
  appendEscaped(out, code.data(), code.size());
  append(out, "</span>   <span class=\"where\">");
  // Where its names point, as the terminal writes it.
  std::string where;
  for (std::size_t i = 0; i < move.count; ++i) {
    where += i == 0 ? "" : "  ";
    fit::appendTarget(where, snapshot, snapshot.moveTargets[move.first + i], " → ", true);
  }
  appendEscaped(out, where.data(), where.size());
  append(out, "</span><svg class=\"cursors\" aria-hidden=\"true\" width=\"0\" height=\"0\">");
  for (std::size_t i = 0; i < move.count; ++i) {
    const MoveTarget& target = snapshot.moveTargets[move.first + i];
    append(out, target.written ? "<g class=\"cursor written\" data-name=\""
                               : "<g class=\"cursor\" data-name=\"");
    const std::string name = safeText(nameOf(target), true);
    appendEscaped(out, name.data(), name.size());
    append(out, "\" data-node=\"");
    if (target.node != noPosition) {
      appendNumber(out, static_cast<long long>(
                            numberOf(numbering, snapshot.moveNodes[target.node].address)));
    }
    append(out, "\"></g>");
  }
  append(out, "</svg></li>\n");
}

// The first move that changes what the list holds: up to it, the list is
// as the step before left it.
std::size_t firstChange(const Snapshot& snapshot) {
  for (std::size_t m = 0; m < snapshot.moves.size(); ++m) {
    const Move& move = snapshot.moves[m];
    for (std::size_t i = 0; i < move.count; ++i) {
      const MoveTarget& target = snapshot.moveTargets[move.first + i];
      const std::string_view name = nameOf(target);
      const bool named = std::any_of(snapshot.links.begin(), snapshot.links.end(),
                                     [name](const NamedLink& link) { return link.name == name; });
      if (target.written || named || target.released) {
        return m;
      }
    }
  }
  return snapshot.moves.size();
}

// A number in base 36, as the data writes node numbers.
void appendBase36(std::string& out, std::size_t number) {
  char digits[16];
  std::size_t count = 0;
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[number % 36];
    number /= 36;
  } while (number != 0);
  while (count > 0) {
    out += digits[--count];
  }
}

// The data of every move, for the page's script:
//   "f": the files; "r": the lines of the operations' functions, each
//   [file, first, last]; "d": the first field of each node named whose
//   number the page has not given it before (or gave with another), each
//   [number, label]; "b": how many moves come before the list changes, which
//   the page shows on the step before's list; "n": the names of each mark,
//   by "F/L"; "m": the moves, each "F/L:T,T" (F the file when it is not
//   the first, L the statement's line, each T the node's number in base 36,
//   or nothing for null, followed by W where it is a next written, N where
//   the node is new, R where it is released: capitals, which no number in
//   base 36 holds), joined by ";".
void appendData(Buffer& out, const Snapshot& snapshot, NodeNumbering& numbering) {
  std::vector<const SourceFile*> files;
  const auto fileOf = [&files](const SourceFile* source) {
    const auto at = std::find(files.begin(), files.end(), source);
    if (at != files.end()) {
      return static_cast<std::size_t>(at - files.begin());
    }
    files.push_back(source);
    return files.size() - 1;
  };
  struct Range {
    std::size_t file;
    Lines lines;
  };
  std::vector<Range> ranges;
  std::vector<std::pair<std::string, std::string>> names;  // "F/L", and the mark's names
  std::string moves;
  for (const Move& move : snapshot.moves) {
    std::string key;
    if (move.source != nullptr) {
      const std::size_t file = fileOf(move.source);
      if (file > 0) {
        key = std::to_string(file) + "/";
      }
      const bool known = std::any_of(ranges.begin(), ranges.end(), [&](const Range& range) {
        return range.file == file && range.lines.first <= move.line &&
               move.line <= range.lines.last;
      });
      if (!known) {
        const Lines lines = functionAround(*move.source, move.line);
        if (lines.first > 0) {
          ranges.push_back(Range{file, lines});
        }
      }
    }
    key += std::to_string(move.line);
    if (std::none_of(names.begin(), names.end(),
                     [&key](const auto& known) { return known.first == key; })) {
      std::string given;
      for (std::size_t i = 0; i < move.count; ++i) {
        given += i == 0 ? "" : ",";
        given += nameOf(snapshot.moveTargets[move.first + i]);
      }
      names.emplace_back(key, given);
    }
    moves += moves.empty() ? "" : ";";
    moves += key;
    moves += ':';
    for (std::size_t i = 0; i < move.count; ++i) {
      const MoveTarget& target = snapshot.moveTargets[move.first + i];
      moves += i == 0 ? "" : ",";
      if (target.node != noPosition) {
        appendBase36(moves, numberOf(numbering, snapshot.moveNodes[target.node].address));
      }
      moves += target.written ? "W" : "";
      moves += target.released ? "R" : (target.made ? "N" : "");
    }
  }
  append(out, "<script type=\"application/json\" class=\"moves\">{\"f\":[");
  for (std::size_t i = 0; i < files.size(); ++i) {
    append(out, i == 0 ? "\"" : ",\"");
    appendJson(out, files[i]->path);
    append(out, "\"");
  }
  append(out, "],\"r\":[");
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    append(out, i == 0 ? "[" : ",[");
    appendNumber(out, static_cast<long long>(ranges[i].file));
    append(out, ",");
    appendNumber(out, ranges[i].lines.first);
    append(out, ",");
    appendNumber(out, ranges[i].lines.last);
    append(out, "]");
  }
  append(out, "],\"d\":[");
  bool first = true;
  for (const MoveNode& node : snapshot.moveNodes) {
    const std::size_t number = numberOf(numbering, node.address);
    const std::string label = safeText(node.label, true);
    const auto known = numbering.labels.find(number);
    if (known != numbering.labels.end() && known->second == label) {
      continue;
    }
    numbering.labels[number] = label;
    append(out, first ? "[" : ",[");
    first = false;
    appendNumber(out, static_cast<long long>(number));
    append(out, ",\"");
    appendJson(out, label);
    append(out, "\"]");
  }
  append(out, "],\"b\":");
  appendNumber(out, static_cast<long long>(firstChange(snapshot)));
  append(out, ",\"n\":{");
  for (std::size_t i = 0; i < names.size(); ++i) {
    append(out, i == 0 ? "\"" : ",\"");
    appendJson(out, names[i].first);
    append(out, "\":\"");
    appendJson(out, names[i].second);
    append(out, "\"");
  }
  append(out, "},\"m\":\"");
  appendJson(out, moves);
  append(out, "\"}</script>\n");
}

}  // namespace

void appendSources(Buffer& out) {
  append(out, "<template id=\"sources\">\n");
  for (std::size_t f = 0; f < sourceCount(); ++f) {
    const SourceFile& source = sourceAt(f);
    append(out, "<pre class=\"source\" data-file=\"");
    appendEscaped(out, source.path);
    append(out, "\">");
    const int lines = lineCount(source);
    std::string_view text = source.text;
    for (int line = 1; line <= lines; ++line) {
      const std::size_t end = text.find('\n');
      const std::string_view code = text.substr(0, end);
      append(out, "<span class=\"code\" data-line=\"");
      appendNumber(out, line);
      append(out, "\">");
      appendEscaped(out, code.data(), code.size());
      append(out, "</span>\n");
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    append(out, "</pre>\n");
  }
  append(out, "</template>\n");
}

void renumber(NodeNumbering& numbering, const Snapshot& snapshot) {
  const auto forget = [&numbering](Address address) {
    const auto found = numbering.numbers.find(address);
    if (found != numbering.numbers.end()) {
      numbering.labels.erase(found->second);
      numbering.numbers.erase(found);
    }
  };
  // The nodes the step before released: their addresses may now hold new
  // nodes. A node keeps its number through the step that releases it, in
  // its drawing and in the moves that read it before it goes.
  for (const Address address : numbering.released) {
    forget(address);
  }
  numbering.released.clear();
  for (const Node& node : snapshot.released) {
    numbering.released.push_back(node.address);
  }
  for (const Node& node : snapshot.nodes) {
    if (node.marks.linked) {
      forget(node.address);
    }
  }
  for (const MoveTarget& target : snapshot.moveTargets) {
    if (target.made && target.node != noPosition) {
      forget(snapshot.moveNodes[target.node].address);
    }
  }
}

NodeNumbers numbersOf(NodeNumbering& numbering) {
  return NodeNumbers{&numbering, [](void* context, Address address) {
                       return numberOf(*static_cast<NodeNumbering*>(context), address);
                     }};
}

void appendMoves(Buffer& out, const Snapshot& snapshot, NodeNumbering& numbering) {
  if (snapshot.moves.empty()) {
    return;
  }
  const std::size_t count = snapshot.moves.size();
  append(out, "<div class=\"moves\">\n<ol class=\"moves\">\n");
  for (std::size_t i = 0; i < count; ++i) {
    if (fit::moveShown(i, count)) {
      appendStatic(out, snapshot, snapshot.moves[i], i, numbering);
    } else if (i == fit::kMovesShown) {
      append(out, "<li class=\"more\">");
      const std::string more = fit::movesLeftOut(count - 2 * fit::kMovesShown, "…");
      appendEscaped(out, more.data(), more.size());
      append(out, "</li>\n");
    }
  }
  append(out, "</ol>\n");
  appendData(out, snapshot, numbering);
  append(out, "</div>\n");
}

const char* movesStyle() { return assets::movesStyle; }

const char* movesScript() { return assets::movesScript; }

}  // namespace listview
