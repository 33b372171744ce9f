// tracechain: plays a fixed script on the traced list (additions at both
// ends, then a search and a deletion for 1, 5 and 9) and writes each
// outcome and the whole list between the steps. Reads nothing; every run
// writes the same output.
#include <cstdio>

#include "console.h"
#include "traced_list.h"

int main() {
  console::start();
  int val = 0;
  int ret = 0;
  list_node* ptr = nullptr;

  print_list();
  for (val = 5; val < 10; ++val) {
    add_to_list(val, true);
  }
  print_list();
  for (val = 4; val > 0; --val) {
    add_to_list(val, false);
  }
  print_list();

  for (val = 1; val <= 9; val += 4) {
    ptr = search_in_list(val, nullptr);
    if (ptr == nullptr) {
      std::printf("\n Search [val = %d] failed, no such element found\n", val);
    } else {
      std::printf("\n Search passed [val = %d]\n", ptr->val);
    }
    print_list();

    ret = delete_from_list(val);
    if (ret != 0) {
      std::printf("\n delete [val = %d] failed, no such element found\n", val);
    } else {
      std::printf("\n delete [val = %d]  passed \n", val);
    }
    print_list();
  }
  // The six nodes left stay in the list until the process ends.
  return 0;
}
