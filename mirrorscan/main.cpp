// mirrorscan: reads numbers until the user answers 0, and tells whether
// they read the same from both ends.
#include <cstdio>
#include <string>
#include <vector>

#include "palindrome_list.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A record's box holds its number.
void describe_record(const num_node& record, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(record.data)});
}

void show_list(const char* step, const num_node* list) {
  listview::step(step, list, {{"list", list}}, describe_record);
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  num_node* list = nullptr;
  std::puts("Enter data into the list");
  // create pushes each number it reads; the view takes a step for each push
  // when create reads again (the answer that follows every push).
  listview::watch("create()", &list, "list", describe_record);
  const int count = create(&list);
  listview::unwatch();
  if (count > 0) {  // no verdict when not a single number was stored
    if (palin_check(list, count) == 1) {
      std::puts("The linked list is a palindrome.");
    } else {
      std::puts("The linked list is not a palindrome.");
    }
    show_list("palin_check()", list);
  }
  release(&list);
  show_list("release()", list);
  return 0;
}
