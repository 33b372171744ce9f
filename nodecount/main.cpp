// nodecount: builds a ten-node list, counts its nodes with a loop, writes
// the count and releases the list. Reads nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "counted_list.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A node's box holds its number.
void describe(const node& made, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(made.data)});
}

void show(const char* step, const node* list) {
  listview::step(step, list, {{"list", list}}, describe);
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  node* list = nullptr;
  generate(&list);
  show("generate()", list);
  const int count = length(list);
  std::printf("The number of nodes are: %d\n", count);
  show("length()", list);
  release(&list);
  show("release()", list);
  return 0;
}
