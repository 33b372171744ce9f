// tracechain: plays a fixed script on the traced list (additions at both
// ends, then a search and a deletion for 1, 5 and 9) and writes each
// outcome and the whole list between the steps. Reads nothing; every run
// writes the same output.
#include <cstdio>
#include <string>
#include <vector>

#include "program.h"
#include "program_info.h"
#include "traced_list.h"
#include "view.h"

namespace {

// A node's box holds its value.
void describe_node(const list_node& node, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(node.val)});
}

void show_list(const char* step) {
  listview::step(step, head, {{"head", head}, {"curr", curr}}, describe_node);
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  int val = 0;
  int ret = 0;
  list_node* ptr = nullptr;

  print_list();
  for (val = 5; val < 10; ++val) {
    add_to_list(val, true);
    show_list("add_to_list()");
  }
  print_list();
  for (val = 4; val > 0; --val) {
    add_to_list(val, false);
    show_list("add_to_list()");
  }
  print_list();

  for (val = 1; val <= 9; val += 4) {
    ptr = search_in_list(val, nullptr);
    if (ptr == nullptr) {
      std::printf("\n Search [val = %d] failed, no such element found\n", val);
    } else {
      std::printf("\n Search passed [val = %d]\n", ptr->val);
    }
    show_list("search_in_list()");
    print_list();

    ret = delete_from_list(val);
    if (ret != 0) {
      std::printf("\n delete [val = %d] failed, no such element found\n", val);
    } else {
      std::printf("\n delete [val = %d]  passed \n", val);
    }
    show_list("delete_from_list()");
    print_list();
  }
  // The six nodes left stay in the list until the process ends.
  return 0;
}
