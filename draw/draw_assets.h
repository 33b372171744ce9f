// The style sheet of the SVG drawing, the legend of its marks and the script
// that lays it out again in a page, drawing.css, legend.html and reflow.js,
// and the style and script that show moves, moves.css and moves.js, as they
// are, embedded in the program by the build (cmake/Embed.cmake).
#pragma once

namespace listview::assets {

extern const char drawingStyle[];
extern const char drawingLegend[];
extern const char reflowScript[];
extern const char movesStyle[];
extern const char movesScript[];

}  // namespace listview::assets
