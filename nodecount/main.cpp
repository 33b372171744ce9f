// nodecount: builds a ten-node list, counts its nodes with a loop, writes
// the count and releases the list. Reads nothing.
#include <cstdio>

#include "console.h"
#include "counted_list.h"

int main() {
  console::start();
  node* list = nullptr;
  generate(&list);
  const int count = length(list);
  std::printf("The number of nodes are: %d\n", count);
  release(&list);
  return 0;
}
