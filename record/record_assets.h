// The recorded page's style sheet and script, page.css and page.js as they
// are, embedded in the program by the build (cmake/Embed.cmake).
#pragma once

namespace listview::assets {

extern const char pageStyle[];
extern const char pageScript[];

}  // namespace listview::assets
