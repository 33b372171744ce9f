// The page's file in the browser, which has no files the person sees: the
// page keeps the recording itself, part by part as it is written
// (Module.terminal, see web/module.js), for "Save session". The name given
// is the one the page saves it under.
#include <emscripten.h>

#include "record_file.h"

namespace listview {
namespace {

EM_JS(void, pageRecordStarts, (const char* head, std::size_t size),
      { Module['terminal'].recordStarts(HEAPU8.slice(head, head + size)); });

EM_JS(void, pageRecordAdds, (const char* bytes, std::size_t size),
      { Module['terminal'].recordAdds(HEAPU8.slice(bytes, bytes + size)); });

}  // namespace

PageError createPage(const char* /*path*/, const char* head, std::size_t size) {
  pageRecordStarts(head, size);
  return {};
}

PageError appendPage(const char* bytes, std::size_t size) {
  pageRecordAdds(bytes, size);
  return {};
}

PageError checkPage() { return {}; }  // kept inside the web page

void closePage() {}

bool pageIsAFile() { return false; }

}  // namespace listview
