// The style sheet of the SVG drawing, drawing.css as it is, embedded in the
// program by the build (cmake/Embed.cmake).
#pragma once

namespace listview::assets {

extern const char drawingStyle[];

}  // namespace listview::assets
