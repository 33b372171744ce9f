// The rows of the list in a drawing: for a choice of how many nodes of
// each end are shown, the lines the rows take and, once chosen, the places
// of their cells. One pass over the widths serves both the counting and the
// placing; the counting keeps nothing.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fit.h"
#include "layout.h"

namespace listview::fit {

// The list's rows of one layout: its candidate boxes measured as a choice
// first needs them, then the chosen cells placed.
class ListPlan {
 public:
  // `candidates` are the first `gapAt` copied nodes and the last ones; the
  // nodes between them are left out by any drawing. Each is measured when
  // a choice first needs it.
  ListPlan(Layout& layout, const Snapshot& snapshot, std::vector<const Node*> candidates,
           std::size_t gapAt, const Space& space);

  std::size_t candidates() const { return candidates_.size(); }

  Choice choice(std::size_t shown) const {
    return choose(shown, candidates_.size(), gapAt_, snapshot_.length);
  }

  // The lines the rows of a choice take; the last count asked for is kept,
  // as the one chosen is asked for again.
  std::size_t lines(std::size_t shown);

  // Makes the rows of a choice into the layout, their lines from `first`.
  void rows(std::size_t shown, std::size_t first);

 private:
  // What the wrapping needs of a cell.
  struct Shape {
    std::size_t columns = 0;
    std::size_t box = 0;  // a node's box; 0 for the gap and the end
    bool labels = false;
    bool marks = false;
  };

  // The rows cells make as they come: a row takes cells while they fit the
  // width, each after an arrow; a row after the first starts with one.
  struct Wrap {
    std::size_t lines = 0;  // of the rows before this one
    std::size_t column = 0;
    bool rowEmpty = true;
    bool firstRow = true;
    Shape row;  // what this row holds: any box, labels, marks
  };

  // Where the links go for a choice: the cell each stands above, or none.
  enum : std::size_t { kOutside = static_cast<std::size_t>(-1) };

  std::size_t cellOfLink(const NamedLink& link, const Choice& choice) const;

  // A label's text before it is cut: the name, then what it says more.
  std::size_t labelColumns(std::size_t link, bool inGap) const;

  // What the gap stands for: the nodes left out, and how many of them the
  // step linked and rewired.
  struct Left {
    std::size_t hidden = 0;
    std::size_t linked = 0;
    std::size_t rewired = 0;
  };

  Left leftOut(const Choice& choice) const;

  // "… 9,990 more, 1 new, 1 relinked …"
  std::string gapText(const Choice& choice) const;

  // The columns of gapText, counted without writing it.
  std::size_t gapColumns(const Choice& choice) const;

  // Calls `visit` with the shape of each cell of a choice, in order: the
  // first nodes, the gap, the last nodes, the end.
  template <typename Visit>
  void eachShape(const Choice& choice, const Visit& visit);

  std::size_t rowLines(const Shape& row) const;

  // Places the next cell: its column, and whether it begins a row.
  std::pair<std::size_t, bool> place(Wrap& wrap, const Shape& shape) const;

  std::size_t linesOf(const Wrap& wrap) const;

  const Measured& measured(std::size_t i);

  Layout& layout_;
  const Snapshot& snapshot_;
  std::vector<const Node*> candidates_;
  std::vector<Measured> measured_;
  std::size_t gapAt_;
  const Space& space_;
  std::string endText_;  // null, or where the walk stopped
  std::size_t endColumns_ = 0;
  std::vector<std::size_t> nameColumns_;
  // How many of the candidates before each were linked and rewired.
  std::vector<std::pair<std::size_t, std::size_t>> marksBefore_;
  std::vector<std::pair<std::size_t, std::size_t>> links_;  // cell, columns
  std::pair<std::size_t, std::size_t> counted_{noLine, 0};  // a count, and its lines
};

}  // namespace listview::fit
