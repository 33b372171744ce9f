/*
 * Pushes nodes at the front, counts them by walking to null, and frees them from the front;
 * generate and release change the caller's own link.
 */
#include "counted_list.h"

#include <cstdio>
#include <cstdlib>

void generate(node** list) {
  for (int value = 0; value < 10; ++value) {
    auto* made = static_cast<node*>(std::malloc(sizeof(node)));
    MOVE(made);
    if (made == nullptr) {
      std::puts("Out of memory: no room for more nodes.");
      return;
    }
    made->data = value;
    made->next = *list;  // null when the list is empty
    MOVE(made->next);
    *list = made;
    MOVE(*list);
  }
}

int length(const node* list) {
  int count = 0;
  for (const node* walk = list; walk != nullptr; walk = walk->next) {
    MOVE(walk);
    ++count;
  }
  return count;
}

void release(node** list) {
  while (*list != nullptr) {
    node* first = *list;
    MOVE(first);
    *list = first->next;
    // The link moves on before the free, so it never points at a released node.
    MOVE(*list);
    std::free(first);
    MOVE(first);
  }
}
