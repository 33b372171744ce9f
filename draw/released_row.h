// The rows of nodes drawn apart from the list: "released:" and the nodes
// the step released, struck out, and "unreachable:" and the nodes the
// program still holds with no link to them; each wrapped with an indent, a
// long run shortened as the list is.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fit.h"
#include "layout.h"

namespace listview::fit {

// The nodes a row of a layout shows: those it holds (the first and the
// last of them, when some were left out at `gapAt`), and how many there are.
struct Apart {
  const std::vector<Node>& nodes;
  std::size_t gapAt;
  std::size_t count;
};

// One row apart of one layout: its items measured once, then placed.
class ReleasedPlan {
 public:
  // Measures the nodes that a drawing of `most` items could show; the
  // row's label takes `indent` columns, and its items go into `out`.
  ReleasedPlan(Layout& layout, const Apart& apart, const Space& space, std::size_t most,
               std::size_t indent, std::vector<ReleasedItem>& out);

  bool any() const { return count_ > 0 || !items_.empty(); }
  std::size_t copied() const { return items_.size(); }
  std::size_t count() const { return std::max(count_, items_.size()); }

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
  const Space& space_;
  std::size_t count_;
  std::size_t indent_;
  std::size_t itemColumns_;  // the widest an item may be
  std::vector<ReleasedItem>& out_;
  std::vector<ReleasedItem> items_;
  std::size_t gapAt_ = 0;
};

}  // namespace listview::fit
