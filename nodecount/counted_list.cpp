/*
 * Builds, counts and frees a malloc-built list; generate and release work through the address of
 * the caller's link, so neither has a new first node to return.
 */
#include "counted_list.h"

#include <cstdio>
#include <cstdlib>

void generate(node** list) {
  for (int value = 0; value < 10; ++value) {
    auto* made = static_cast<node*>(std::malloc(sizeof(node)));
    if (made == nullptr) {
      std::puts("Out of memory: no room for more nodes.");
      return;
    }
    made->data = value;
    made->next = *list;  // null when the list is empty
    *list = made;
  }
}

int length(const node* list) {
  int count = 0;
  for (const node* walk = list; walk != nullptr; walk = walk->next) {
    ++count;
  }
  return count;
}

void release(node** list) {
  while (*list != nullptr) {
    node* first = *list;
    *list = first->next;
    // *list has already moved on, as first->next cannot be read after this.
    std::free(first);
  }
}
