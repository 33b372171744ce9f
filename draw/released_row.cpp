/*
 * Lays out released nodes in lines that wrap at the drawing's width, with a gap item standing for
 * the nodes left out. The constructor measures the candidate nodes once, from both ends of the
 * copied ones. A caller can then ask what different choices cost in lines before having one
 * written to the output. Counting and placing share one wrapping pass, so a choice takes the lines
 * it was counted at.
 */
#include "released_row.h"

#include <algorithm>
#include <tuple>

#include "text.h"

namespace listview::fit {

// An item may fill what the indent and one blank column leave: at width 80 and indent 4, 75
// columns. When that would leave under five columns, the whole width is the limit.
ReleasedPlan::ReleasedPlan(Layout& layout, const Apart& apart, const Space& space, std::size_t most,
                           std::size_t indent, std::vector<ReleasedItem>& out)
    : layout_(layout),
      space_(space),
      count_(apart.count),
      indent_(indent),
      itemColumns_(space.geometry.width > indent + 5 ? space.geometry.width - indent - 1
                                                     : space.geometry.width),
      out_(out) {
  const std::vector<Node>& nodes = apart.nodes;
  const Reach reach = reachOf(most, nodes.size(), apart.gapAt, std::max(apart.count, nodes.size()));
  gapAt_ = reach.front;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i < reach.front || i >= nodes.size() - reach.back) {
      ReleasedItem item;
      // Points into the caller's nodes, which must outlive the items.
      item.node = &nodes[i];
      std::tie(item.compartments, item.columns) =
          fitCompartments(layout, nodes[i].fields, nodes[i].next, space, itemColumns_);
      items_.push_back(item);
    }
  }
}

std::size_t ReleasedPlan::lines(std::size_t shown) const {
  // The wrapping answers one line even for no widths.
  if (!any()) {
    return 0;
  }
  std::vector<std::size_t> widths = widthsOf(choice(shown));
  return wrap(widths, nullptr);
}

// Places are matched to the output by index from 0, so the output must be empty on entry.
void ReleasedPlan::items(std::size_t shown, std::size_t first) {
  const Choice picked = choice(shown);
  std::vector<std::size_t> widths = widthsOf(picked);
  std::vector<std::pair<std::size_t, std::size_t>> places;
  wrap(widths, &places);
  std::vector<ReleasedItem>& out = out_;
  // Must keep the order of widthsOf: with five items, two in front and one at the back, 0, 1, gap,
  // 4.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i == picked.front && picked.hidden > 0) {
      out.push_back(gapItem(picked));
    }
    if (i < picked.front || i >= items_.size() - picked.back) {
      out.push_back(items_[i]);
    }
  }
  if (items_.empty() && picked.hidden > 0) {
    out.push_back(gapItem(picked));
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].line = first + places[i].first;
    out[i].column = places[i].second;
  }
}

ReleasedItem ReleasedPlan::gapItem(const Choice& choice) const {
  ReleasedItem gap;
  gap.text = cut(layout_, gapText(choice), space_, itemColumns_);
  gap.columns = gap.text.columns;
  return gap;
}

std::string ReleasedPlan::gapText(const Choice& choice) const {
  return std::string(space_.glyphs.ellipsis) + " " + withCommas(choice.hidden) + " more " +
         std::string(space_.glyphs.ellipsis);
}

std::vector<std::size_t> ReleasedPlan::widthsOf(const Choice& choice) const {
  std::vector<std::size_t> widths;
  const std::size_t gap = safeColumns(gapText(choice), true, itemColumns_);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i == choice.front && choice.hidden > 0) {
      widths.push_back(gap);
    }
    if (i < choice.front || i >= items_.size() - choice.back) {
      widths.push_back(items_[i].columns);
    }
  }
  // Without items the loop never runs, so the gap is added here.
  if (items_.empty() && choice.hidden > 0) {
    widths.push_back(gap);
  }
  return widths;
}

std::size_t ReleasedPlan::wrap(const std::vector<std::size_t>& widths,
                               std::vector<std::pair<std::size_t, std::size_t>>* places) const {
  std::size_t line = 0;
  std::size_t column = indent_;
  for (std::size_t width : widths) {
    // An item first in its line stays there however wide, so no line is left empty. At width 20
    // and indent 2, widths 8, 8 and 5 go to columns 3 and 12, then column 3 of the next line.
    if (column > indent_ && column + 1 + width > space_.geometry.width) {
      ++line;
      column = indent_;
    }
    if (places != nullptr) {
      places->emplace_back(line, column + 1);
    }
    column += 1 + width;
  }
  return line + 1;
}

}  // namespace listview::fit
