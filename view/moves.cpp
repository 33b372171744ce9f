// The log of the moves between two steps, and what a step makes of it.
#include "moves.h"

#include <new>
#include <string_view>
#include <vector>

#include "move_log.h"
#include "sources.h"

namespace listview::moves {

// MOVE tests this from other files, so it stands outside the unnamed namespace; start sets it,
// giveUp and forget clear it.
bool on = false;

namespace {

// A mark's entry, or a node made (line 1) or released (line 2) by the
// program's heap calls, which have no file.
struct Entry {
  At at;
  std::size_t first;  // in Log::places
  std::size_t count;
};

struct Place {
  Address value;
  Address owner;
};

// An entry's places are the `count` elements of `marked` from its `first` on, so the two vectors
// are filled and emptied together. On an empty log, MOVE(prev, stop) and then MOVE(newnode->next)
// give entries with first 0, count 2 and first 2, count 1.
struct Log {
  std::vector<Entry> entries;
  std::vector<Place> marked;  // what the entries' names hold
  bool ranOut = false;
};

Log log;

constexpr int kMade = 1;
constexpr int kReleased = 2;

// Assigning a fresh Log drops the entries and resets ranOut too, so the flag has to be set after
// it.
void giveUp() {
  log = Log{};
  log.ranOut = true;
  on = false;
}

void push(const At& at, const std::uintptr_t* values, const std::uintptr_t* owners,
          std::size_t count) {
  // The entry goes in before its places, so a failure in the loop leaves an entry that counts
  // places which are not there. giveUp throws the whole log away, so resolve never meets one, and
  // the exception does not reach the statement being marked.
  try {
    log.entries.push_back(Entry{at, log.marked.size(), count});
    for (std::size_t i = 0; i < count; ++i) {
      log.marked.push_back(Place{values[i], owners != nullptr ? owners[i] : 0});
    }
  } catch (const std::bad_alloc&) {
    giveUp();
  }
}

// The names a mark gives, one by one: its text split at the commas that
// stand outside brackets.
std::vector<std::string_view> namesOf(const char* names, std::size_t count) {
  std::vector<std::string_view> out;
  out.reserve(count);
  const std::string_view all = names;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= all.size(); ++i) {
    // The end of the text counts as one more comma, so the last name is taken by the same branch.
    // For "prev, stop" the comma at 4 gives "prev" and the end at 10 gives " stop", trimmed to
    // "stop".
    const char c = i < all.size() ? all[i] : ',';
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      std::string_view name = all.substr(start, i - start);
      while (!name.empty() && name.front() == ' ') {
        name.remove_prefix(1);
      }
      while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
      }
      out.push_back(name);
      start = i + 1;
    }
  }
  // resolve indexes this list up to `count`, so a text that splits into fewer names is filled up.
  while (out.size() < count) {
    out.emplace_back("?");
  }
  return out;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string labelOf(std::span<const Field> fields) {
  if (fields.empty() || !fields.front().set) {
    return "?";
  }
  return fields.front().text;
}

}  // namespace

void note(const At& at, const std::uintptr_t* values, const std::uintptr_t* owners,
          std::size_t count) {
  if (on) {
    push(at, values, owners, count);
  }
}

void start() {
  // Once memory has run out the moves stay off: forget carries ranOut over, and nothing here
  // clears it.
  if (!log.ranOut) {
    on = true;
  }
}

bool ranOut() { return log.ranOut; }

void noteMade(Address block) {
  if (on) {
    push(At{nullptr, kMade, nullptr}, &block, nullptr, 1);
  }
}

void noteReleased(Address block) {
  if (on) {
    push(At{nullptr, kReleased, nullptr}, &block, nullptr, 1);
  }
}

std::unordered_map<Address, std::string> labelsBefore(const History& history) {
  std::unordered_map<Address, std::string> labels;
  for (const Place& place : log.marked) {
    if (place.value != 0 && labels.count(place.value) == 0) {
      const std::span<const Field> kept = keptFieldsOf(history, place.value);
      if (!kept.empty()) {
        labels.emplace(place.value, labelOf(kept));
      }
    }
  }
  return labels;
}

void resolve(Snapshot& snapshot, History& history,
             const std::unordered_map<Address, std::string>& before) {
  snapshot.moves.clear();
  snapshot.moveTargets.clear();
  snapshot.moveNodes.clear();
  std::unordered_map<Address, std::size_t> nodes;  // into snapshot.moveNodes
  std::unordered_map<Address, int> fates;          // made or released, so far
  // Gives the index of the address's one MoveNode, adding it at first sight. The texts `history`
  // keeps now come first; `before` serves the nodes it no longer knows.
  const auto nodeOf = [&](Address address) {
    const auto found = nodes.find(address);
    if (found != nodes.end()) {
      return found->second;
    }
    MoveNode node;
    node.address = address;
    const std::span<const Field> kept = keptFieldsOf(history, address);
    const auto earlier = before.find(address);
    if (!kept.empty()) {
      node.label = labelOf(kept);
    } else if (earlier != before.end()) {
      node.label = earlier->second;
    } else {
      node.label.push_back('?');  // no step has read it
    }
    snapshot.moveNodes.push_back(std::move(node));
    nodes.emplace(address, snapshot.moveNodes.size() - 1);
    return snapshot.moveNodes.size() - 1;
  };
  // The file of a mark, and the statement of a line, looked up once.
  const char* lastFile = nullptr;
  const SourceFile* lastSource = nullptr;
  for (const Entry& entry : log.entries) {
    if (entry.at.file == nullptr) {
      // Entries are replayed in order and a later fate replaces an earlier one, so a target shows
      // just what happened before its move: an address released and then handed out again by the
      // heap counts as made.
      fates[log.marked[entry.first].value] = entry.at.line;
      continue;
    }
    if (entry.at.file != lastFile) {
      lastFile = entry.at.file;
      lastSource = sourceOf(entry.at.file);
    }
    Move move;
    move.source = lastSource;
    move.markLine = entry.at.line;
    move.line = lastSource != nullptr ? statementBefore(*lastSource, entry.at.line) : 0;
    move.first = snapshot.moveTargets.size();
    move.count = entry.count;
    const std::vector<std::string_view> names = namesOf(entry.at.names, entry.count);
    for (std::size_t i = 0; i < entry.count; ++i) {
      const Place& place = log.marked[entry.first + i];
      MoveTarget target;
      // The name points into the mark's own literal, or at the literal "?", so it stays good after
      // the log is emptied.
      target.name = names[i].data();
      target.nameSize = names[i].size();
      target.written = endsWith(names[i], "->next");
      if (place.value != 0) {
        target.node = nodeOf(place.value);
        const auto fate = fates.find(place.value);
        target.made = fate != fates.end() && fate->second == kMade;
        target.released = fate != fates.end() && fate->second == kReleased;
      }
      snapshot.moveTargets.push_back(target);
    }
    snapshot.moves.push_back(move);
  }
  log.entries.clear();
  log.marked.clear();
}

void forget() {
  const bool ranOut = log.ranOut;
  log = Log{};
  log.ranOut = ranOut;
  on = false;
}

}  // namespace listview::moves
