// The style sheet of the SVG drawing and the legend of its marks, drawing.css
// and legend.html as they are, embedded in the program by the build
// (cmake/Embed.cmake).
#pragma once

namespace listview::assets {

extern const char drawingStyle[];
extern const char drawingLegend[];

}  // namespace listview::assets
