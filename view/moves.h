// Put in front of every source of a program by the build (a compiler's
// -include), beside heap_calls.h: MOVE, the one line that marks a move of a
// list operation, written right after the statement it marks, naming what
// that statement points or writes as the code names it:
//
//   while (stop != nullptr && std::strcmp(stop->name, newnode->name) < 0) {
//     prev = stop;
//     stop = stop->next;
//     MOVE(prev, stop);
//   }
//   newnode->next = stop;
//   MOVE(newnode->next);
//
// A move is the statement before its MOVE: its line, and where each cursor,
// link or next named now points. A name ending in ->next is the next of
// the node before the arrow, written by the statement; any other is a
// cursor or a named link. MOVE reads nothing the program holds, only the
// values named, and changes nothing; with no view asking for moves it
// costs a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace listview::moves {

// Where a move is marked: the file and line of its MOVE, and its names as
// written, "prev, stop". All three are the program's own literals.
struct At {
  const char* file;
  int line;
  const char* names;
};

extern bool on;  // whether a view is taking the moves

// Notes a move: for each name, the value it holds now and the place it is
// kept in, and, were it a node's next, that node.
void note(const At& at, const std::uintptr_t* values, const std::uintptr_t* owners,
          std::size_t count);

template <typename N>
std::uintptr_t ownerOf(N* const& place) {
  // Only a node's next field is ever asked after; for any other place this
  // is an address no node has.
  using Node = std::remove_const_t<N>;
  if constexpr (std::is_class_v<Node> && std::is_standard_layout_v<Node>) {
    return reinterpret_cast<std::uintptr_t>(&place) - offsetof(Node, next);
  } else {
    return 0;
  }
}

template <typename... N>
void moved(const At& at, N* const&... places) {
  const std::uintptr_t values[] = {reinterpret_cast<std::uintptr_t>(places)...};
  const std::uintptr_t owners[] = {ownerOf(places)...};
  note(at, values, owners, sizeof...(N));
}

}  // namespace listview::moves

// The test comes first, so that with no view nothing else is done.
#define MOVE(...)                                                                       \
  do {                                                                                  \
    if (::listview::moves::on) [[unlikely]] {                                           \
      ::listview::moves::moved(::listview::moves::At{__FILE__, __LINE__, #__VA_ARGS__}, \
                               __VA_ARGS__);                                            \
    }                                                                                   \
  } while (false)
