// --show in the browser. The page's terminal has no text screen to draw the
// list on: it shows each step beside the dialogue, drawn from the step's
// layout by the SVG renderer of the recorded page (svg.h), with the same
// change marks and styled by the same rules; with moves, each step's moves
// as the recorded page holds them (moves_html.h), which the page shows one
// by one.
#include "buffer.h"
#include "host.h"
#include "moves_html.h"
#include "svg.h"
#include "terminal_view.h"

namespace listview {
namespace {

Detail shownDetail = Detail::fields;
bool shownMoves = false;
NodeNumbering numbering;  // the nodes' numbers, the same from step to step
bool stopped = false;

// Memory ran out drawing a step: the page says, once, that no more steps
// will be drawn.
void viewOutOfMemory() {
  if (!stopped) {
    stopped = true;
    host::drawingStops();
  }
}

}  // namespace

bool openTerminalView(const char* /*program*/, Detail detail, bool moves) {
  shownDetail = detail;
  shownMoves = moves;
  // The drawings' arrows take their heads from one hidden <svg> in the page.
  Buffer heads;
  appendArrowHeads(heads);
  if (heads.failed) {
    release(heads);
    return false;
  }
  host::drawingStyle(svgStyle(), heads.data, heads.size);
  release(heads);
  if (moves) {
    Buffer sources;
    appendSources(sources);
    if (sources.failed) {
      release(sources);
      return false;
    }
    host::movesStyle(movesStyle(), sources.data, sources.size);
    release(sources);
  }
  return true;
}

void drawOnTerminal(const Snapshot& snapshot) {
  if (stopped) {
    return;
  }
  Buffer svg;
  Buffer moves;
  if (shownMoves && !snapshot.atExit) {
    renumber(numbering, snapshot);
    const NodeNumbers numbers = numbersOf(numbering);
    drawSvg(svg, snapshot, shownDetail, &numbers);
    appendMoves(moves, snapshot, numbering);
  } else {
    drawSvg(svg, snapshot, shownDetail);
  }
  if (svg.failed || moves.failed) {
    viewOutOfMemory();
  } else if (snapshot.atExit) {
    host::atExit(svg.data, svg.size, snapshot.caption.data(), snapshot.caption.size());
  } else {
    host::step(svg.data, svg.size, snapshot.caption.data(), snapshot.caption.size(),
               snapshot.length, moves.data, moves.size);
  }
  release(svg);
  release(moves);
}

Consumer terminalViewConsumer() {
  return Consumer{drawOnTerminal, releaseSvgLayout, viewOutOfMemory};
}

}  // namespace listview
