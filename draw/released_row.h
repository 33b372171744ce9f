// The released row of a drawing: "released:" and the nodes the step took
// out of the list, struck out, wrapped with an indent, a long run shortened
// as the list is.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fit.h"
#include "layout.h"

namespace listview::fit {

// The released row of one layout: its items measured once, then placed.
class ReleasedPlan {
 public:
  // Measures the released nodes that a drawing of `most` items could show.
  ReleasedPlan(Layout& layout, const Snapshot& snapshot, const Space& space, std::size_t most);

  bool any() const { return snapshot_.releasedCount > 0 || !items_.empty(); }
  std::size_t copied() const { return items_.size(); }
  std::size_t count() const { return std::max(snapshot_.releasedCount, items_.size()); }

  Choice choice(std::size_t shown) const { return choose(shown, items_.size(), gapAt_, count()); }

  std::size_t lines(std::size_t shown) const;

  // Puts the items of a choice into the layout, placed from line `first`.
  void items(std::size_t shown, std::size_t first);

 private:
  ReleasedItem gapItem(const Choice& choice) const;

  std::string gapText(const Choice& choice) const;

  std::vector<std::size_t> widthsOf(const Choice& choice) const;

  // Each item after a blank; a line that has an item and cannot take the
  // next ends, and the next starts under the first item.
  std::size_t wrap(const std::vector<std::size_t>& widths,
                   std::vector<std::pair<std::size_t, std::size_t>>* places) const;

  Layout& layout_;
  const Snapshot& snapshot_;
  const Space& space_;
  std::vector<ReleasedItem> items_;
  std::size_t gapAt_ = 0;
};

}  // namespace listview::fit
