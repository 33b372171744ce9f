// Put in front of every source of a program by the build (a compiler's
// -include): the program's own malloc, calloc and free, spelt as it spells
// them, make the same call to the C runtime, and the list view notes the
// block made or released (heap.h). The program's text and what each call
// does are unchanged; nothing else is seen, neither the runtime's own
// blocks nor the view's. With no view on, a call costs one test more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace listview::heap {
extern bool notingNow;  // whether a view is on to note the blocks
// The blocks by address: a call never reads what they hold.
void noteMade(std::uintptr_t block, std::size_t size);
void noteReleased(std::uintptr_t block);
}  // namespace listview::heap

// C functions, as the runtime's own are, so that a header of the C library
// that declares them again after this one (the macros below renaming them)
// declares the same functions.
extern "C" inline void* listview_malloc(std::size_t size) {
  void* const block = std::malloc(size);
  if (listview::heap::notingNow) {
    listview::heap::noteMade(reinterpret_cast<std::uintptr_t>(block), size);
  }
  return block;
}

extern "C" inline void* listview_calloc(std::size_t count, std::size_t size) {
  void* const block = std::calloc(count, size);
  if (listview::heap::notingNow) {
    listview::heap::noteMade(reinterpret_cast<std::uintptr_t>(block), count * size);
  }
  return block;
}

extern "C" inline void listview_free(void* block) {
  if (listview::heap::notingNow) {
    listview::heap::noteReleased(reinterpret_cast<std::uintptr_t>(block));
  }
  std::free(block);
}

// The programs spell them std::malloc and so on.
namespace std {  // NOLINT(cert-dcl58-cpp)
using ::listview_calloc;
using ::listview_free;
using ::listview_malloc;
}  // namespace std

#define malloc listview_malloc
#define calloc listview_calloc
#define free listview_free
