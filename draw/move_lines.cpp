// The moves of a step, a line each, for a drawing that shows them: the line
// of code as the program's file has it, and where the names its mark gives
// point; a long walk shows its first and last moves and counts the others.
#include <string>
#include <string_view>

#include "fit.h"
#include "sources.h"
#include "text.h"

namespace listview::fit {
namespace {

std::string_view trimmed(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

// The line of one move: its number, its code and where its names point.
// Where the width is short, the code gives way first, cut to what is left
// beside the rest. The line is made safe as it goes.
std::string moveText(const Snapshot& snapshot, const Move& move, std::size_t numberWidth,
                     const Space& space) {
  const bool utf8 = space.geometry.utf8;
  std::string targets;
  for (std::size_t i = 0; i < move.count; ++i) {
    targets += i == 0 ? "" : "  ";
    appendTarget(targets, snapshot, snapshot.moveTargets[move.first + i],
                 space.glyphs.arrowHead == "▶" ? " → " : " -> ", utf8);
  }
  std::string line;
  const std::string number = move.line > 0 ? std::to_string(move.line) : "?";
  line.append(numberWidth > number.size() ? numberWidth - number.size() : 0, ' ');
  line += number;
  line += "  ";
  const std::string_view code = codeOf(move);
  const std::size_t fixed = numberWidth + 2 + 3 + safeColumns(targets, utf8, space.geometry.width);
  const std::size_t room = space.geometry.width > fixed ? space.geometry.width - fixed : 0;
  if (room > space.glyphs.ellipsisColumns + 4) {
    appendSafeText(line, code, utf8, room, space.glyphs.ellipsis, space.glyphs.ellipsisColumns);
  } else {
    appendSafeText(line, code, utf8);
  }
  line += "   ";
  appendSafeText(line, targets, utf8);
  return line;
}

}  // namespace

bool moveShown(std::size_t index, std::size_t count) {
  return count <= 2 * kMovesShown + 1 || index < kMovesShown || index >= count - kMovesShown;
}

std::string movesLeftOut(std::size_t count, std::string_view ellipsis) {
  std::string line(ellipsis);
  line += ' ';
  line += withCommas(count);
  line += " more moves ";
  line += ellipsis;
  return line;
}

std::string_view codeOf(const Move& move) {
  return move.source != nullptr ? trimmed(lineOf(*move.source, move.line)) : std::string_view{};
}

void appendTarget(std::string& line, const Snapshot& snapshot, const MoveTarget& target,
                  std::string_view arrow, bool utf8) {
  line.append(target.name, target.nameSize);
  line += arrow;
  if (target.node == noPosition) {
    line += "null";
    return;
  }
  appendSafeText(line, snapshot.moveNodes[target.node].label, utf8);
  if (target.released) {
    line += " (released)";
  } else if (target.made) {
    line += " (new)";
  }
}

void placeMoves(Layout& layout, const Snapshot& snapshot, const Space& space) {
  const std::vector<Move>& moves = snapshot.moves;
  const std::size_t count = moves.size();
  std::size_t numberWidth = 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (moveShown(i, count)) {
      numberWidth = std::max(numberWidth, std::to_string(moves[i].line).size());
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (moveShown(i, count)) {
      // Safe already; cut again only where it is still too wide.
      layout.moveLines.push_back(cut(layout, moveText(snapshot, moves[i], numberWidth, space),
                                     space, space.geometry.width));
    } else if (i == kMovesShown) {
      layout.moveLines.push_back(cut(layout,
                                     movesLeftOut(count - 2 * kMovesShown, space.glyphs.ellipsis),
                                     space, space.geometry.width));
    }
  }
}

}  // namespace listview::fit
