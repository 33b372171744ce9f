// mirrorscan: reads numbers until the user answers 0, and tells whether
// they read the same from both ends.
#include <cstdio>

#include "console.h"
#include "palindrome_list.h"

int main() {
  console::start();
  num_node* list = nullptr;
  std::puts("Enter data into the list");
  const int count = create(&list);
  if (count > 0) {  // no verdict when not a single number was stored
    if (palin_check(list, count) == 1) {
      std::puts("The linked list is a palindrome.");
    } else {
      std::puts("The linked list is not a palindrome.");
    }
  }
  release(&list);
  return 0;
}
