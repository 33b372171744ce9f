/*
 * Decides how much of each text, node and list fits the columns or the count allowed. For a node,
 * measureNode gets its fields, has fitCompartments share the cell's columns among them, then adds
 * the marks and, when asked for, the address. Text goes to the end of the layout's one string, and
 * the results refer to it by offset, so they hold while the string grows. A node's compartments,
 * and likewise its marks, are found by first index and count, so each group must be appended
 * without a break. Which nodes of a long list to show is worked out from counts alone.
 */
#include "fit.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "heap.h"
#include "history.h"
#include "text.h"

namespace listview::fit {

// A comma goes where the digits left are a multiple of three, but never in front: 1234567 has 6
// left at the second digit and 3 at the fifth, giving 1,234,567.
std::string withCommas(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[i];
  }
  return grouped;
}

// Must agree with withCommas without building its text: 1234567 has 7 digits and (7 - 1) / 3 = 2
// commas, so 9 columns. Zero still takes one.
std::size_t commaColumns(std::size_t count) {
  std::size_t digits = 1;
  for (; count >= 10; count /= 10) {
    ++digits;
  }
  return digits + (digits - 1) / 3;
}

Placed cut(Layout& layout, std::string_view bytes, const Space& space, std::size_t columns,
           Tone tone) {
  Placed placed;
  // The offset is taken before the append and the size after it. The column stays unset, for the
  // caller to fill in.
  placed.at = layout.text.size();
  placed.columns = appendSafeText(layout.text, bytes, space.geometry.utf8, columns,
                                  space.glyphs.ellipsis, space.glyphs.ellipsisColumns);
  placed.size = layout.text.size() - placed.at;
  placed.tone = tone;
  return placed;
}

// Neither checks nor cuts the text: the caller vouches that it can be shown as it is and takes
// `columns` columns.
Placed asIs(Layout& layout, std::string_view text, std::size_t columns, Tone tone) {
  Placed placed{layout.text.size(), text.size(), 0, columns, tone};
  layout.text.append(text);
  return placed;
}

std::pair<Stretch, std::size_t> fitCompartments(Layout& layout, std::span<const Field> fields,
                                                Address nextAddress, const Space& space,
                                                std::size_t limit) {
  const bool utf8 = space.geometry.utf8;
  const bool addresses = space.geometry.detail == Detail::addresses;
  std::string next;
  if (addresses) {
    next = "next ";
    next += pointerText(nextAddress);
  }
  // The compartments: the fields, then next; one empty one when there are
  // neither.
  const std::size_t count = std::max<std::size_t>(1, fields.size() + (addresses ? 1 : 0));
  // With no fields and no addresses there is still one compartment, and it gets `next`, which is
  // then empty.
  const auto raw = [&](std::size_t i) -> std::string_view {
    if (i < fields.size()) {
      return fields[i].set ? std::string_view(fields[i].text) : space.glyphs.unset;
    }
    return next;
  };
  const auto kind = [&](std::size_t i) {
    if (i < fields.size()) {
      return fields[i].set ? FieldKind::field : FieldKind::unset;
    }
    return addresses ? FieldKind::next : FieldKind::field;
  };
  // Their widths before any is cut: on the stack for the few a node has.
  constexpr std::size_t kFew = 8;
  std::size_t few[kFew];
  std::vector<std::size_t> many(count > kFew ? count : 0);
  const std::span<std::size_t> natural(count > kFew ? many.data() : few, count);
  std::size_t widest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    natural[i] = safeColumns(raw(i), utf8, limit);
    widest = std::max(widest, natural[i]);
  }
  // Each compartment takes its text and three columns (a blank either side
  // and the line after it); the box one more for its left line.
  const std::size_t frame = 1 + 3 * count;
  const std::size_t budget = limit > frame ? limit - frame : 0;
  // The columns all the texts take when none may pass `cap`. It never falls as cap grows, which
  // the search below relies on.
  auto total = [natural](std::size_t cap) {
    std::size_t sum = 0;
    for (std::size_t width : natural) {
      sum += std::min(width, cap);
    }
    return sum;
  };
  std::size_t cap = widest;
  // Finds the largest cap that fits, so that short texts stay whole and only the long ones give
  // way. Widths 4, 10 and 20 with a limit of 31 have a frame of 10 and a budget of 21: cap 8 takes
  // 4 + 8 + 8 = 20, while cap 9 would take 22.
  if (total(cap) > budget) {
    std::size_t low = 1;  // a compartment keeps a column when it can
    std::size_t high = widest;
    while (low < high) {
      // Rounded up, since with low and high one apart a middle rounded down would equal low and
      // the loop would not end.
      const std::size_t middle = (low + high + 1) / 2;
      if (total(middle) <= budget) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    cap = low;
  }
  // The cap stays at 1 even when the budget cannot pay for it, so the box may pass the limit; the
  // test keeps the subtraction from wrapping.
  std::size_t spare = budget > total(cap) ? budget - total(cap) : 0;
  std::size_t column = 2;
  const Stretch made{layout.compartments.size(), count};
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t width = std::min(natural[i], cap);
    // One extra column each is enough, as the spare ones are fewer than the texts wider than the
    // cap. In the example the one spare column makes the widths 4, 9 and 8.
    if (natural[i] > cap && spare > 0) {
      ++width;
      --spare;
    }
    // A text that fits whole is made safe in one pass; one that does not is
    // cut.
    Placed text;
    if (natural[i] <= width) {
      text.at = layout.text.size();
      appendSafeText(layout.text, raw(i), utf8);
      text.size = layout.text.size() - text.at;
      text.columns = natural[i];
    } else {
      text = cut(layout, raw(i), space, width);
    }
    // Counted from the box's left edge, where the line and a blank come first. The next one starts
    // after the columns really used, so a text cut shorter than its share narrows the box.
    text.column = column;
    column += text.columns + 3;
    layout.compartments.push_back(Compartment{text, kind(i)});
  }
  return {made, column - 1};  // the left line, and each compartment's text and three columns
}

namespace {

// "at <address>", and with its size where the program's blocks are known:
// "at <address>, 16 bytes".
std::string addressText(const Node& node) {
  std::string text = "at " + pointerText(node.address);
  // The node's own size comes first and the heap is asked only when that is 0. If both are 0 the
  // size is left out.
  const std::size_t size = node.size != 0 ? node.size : heap::sizeOf(node.address);
  if (size != 0) {
    text += ", " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
  }
  return text;
}

// What a node never released still holds of its own at the program's end:
// "+ 1 text, 65 bytes", or nothing.
std::string ownedTexts(std::span<const Field> fields) {
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (const Field& field : fields) {
    // A field without a block, or whose block has no known size, adds to neither the count nor the
    // bytes.
    const std::size_t size = field.block != 0 ? heap::sizeOf(field.block) : 0;
    if (size != 0) {
      ++count;
      bytes += size;
    }
  }
  if (count == 0) {
    return "";
  }
  return "+ " + std::to_string(count) + (count == 1 ? " text, " : " texts, ") +
         std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

Measured measureNode(Layout& layout, const Snapshot& snapshot, const Node& node,
                     const Space& space) {
  Measured measured;
  // Points into the caller's snapshot, which must outlive the result.
  measured.node = &node;
  const NodeFields texts = fieldsOf(snapshot, node);
  measured.changed = texts.changed;
  std::tie(measured.compartments, measured.box) =
      fitCompartments(layout, texts.fields, node.next, space, space.cell);
  measured.marks.first = layout.marks.size();
  // The words are plain ASCII: one that fits is written as it is.
  const auto addMark = [&](bool on, std::string_view word, Tone tone) {
    if (!on) {
      return;
    }
    // In a cell of 12, "new" takes 3 columns, "relinked" starts at 3 + 2 = 5 and is cut to the 7
    // left, and "edited" then has no room. Such a mark is still counted, with no columns.
    const std::size_t separator = measured.marks.count == 0 ? 0 : 2;
    const std::size_t used = measured.marksColumns + separator;
    const std::size_t room = space.cell > used ? space.cell - used : 0;
    Placed mark = word.size() <= room ? asIs(layout, word, word.size(), tone)
                                      : cut(layout, word, space, room, tone);
    mark.column = used;
    measured.marksColumns = used + mark.columns;
    layout.marks.push_back(mark);
    ++measured.marks.count;
  };
  addMark(node.marks.linked, "new", Tone::linked);
  addMark(node.marks.rewired, "relinked", Tone::rewired);
  addMark(measured.changed, "edited", Tone::changed);
  if (snapshot.atExit) {
    const std::string owned = ownedTexts(texts.fields);
    addMark(!owned.empty(), owned, Tone::plain);
  }
  if (space.geometry.detail == Detail::addresses) {
    measured.address = cut(layout, addressText(node), space, space.cell);
  }
  return measured;
}

// Splits `shown` nodes between the two ends, the odd one going to the front. Unless nodes are
// missing from the copy, shown must not pass copied, or `hidden` would wrap below zero.
Choice choose(std::size_t shown, std::size_t copied, std::size_t gapAt, std::size_t length) {
  const bool gap = length > copied;
  const std::size_t frontRoom = gap ? std::min(gapAt, copied) : copied;
  const std::size_t backRoom = gap ? copied - frontRoom : copied;
  Choice choice;
  choice.front = std::min((shown + 1) / 2, frontRoom);
  choice.back = std::min(shown - choice.front, backRoom);
  // The front takes up what the back could not. With 6 shown, 10 copied, gapAt 8 and length 1000,
  // the back has only 2, so the front goes from 3 to 4 and 994 are hidden.
  choice.front = std::min(shown - choice.back, frontRoom);
  choice.hidden = length - choice.front - choice.back;
  return choice;
}

// The most nodes needed from each end when up to `most` are shown; choosing fewer never needs more
// from either end. When everything copied fits, the gap divides it, and without a gap all of it
// counts as front.
Reach reachOf(std::size_t most, std::size_t copied, std::size_t gapAt, std::size_t length) {
  if (copied <= most) {
    const std::size_t front = length > copied ? std::min(gapAt, copied) : copied;
    return {front, copied - front};
  }
  const Choice widest = choose(most, copied, gapAt, length);
  return {widest.front, widest.back};
}

}  // namespace listview::fit
