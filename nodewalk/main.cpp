// nodewalk: links two nodes by hand and narrates each step with the
// addresses and values involved. Reads no input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// Ownership: each node comes from malloc; neither is released (when the
// second cannot be made, the first is released before the program ends).
struct node {
  int x;
  node* next;  // null in the last node
};

// A node's box holds x.
void describe(const node& shown, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(shown.x)});
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  node* root = static_cast<node*>(std::malloc(sizeof(node)));
  MOVE(root);
  if (root == nullptr) {
    std::printf("Out of memory");
    return 0;
  }
  std::printf("\nBeginning address of allocated memory is %p\n\n", static_cast<void*>(root));
  root->next = nullptr;
  MOVE(root->next);
  std::printf("The address of root is %p\n", static_cast<void*>(root));
  root->x = 12;
  std::printf("The value of root->x = %d\n\n", root->x);
  listview::step("root->x = 12", root, {{"root", root}}, describe);

  node* conductor = root;
  MOVE(conductor);
  if (conductor != nullptr) {
    while (conductor->next != nullptr) {
      conductor = conductor->next;
      MOVE(conductor);
    }
  }
  // The new node is zeroed as soon as it exists, so its link reads as null
  // before the walkthrough sets it.
  conductor->next = static_cast<node*>(std::malloc(sizeof(node)));
  MOVE(conductor->next);
  if (conductor->next != nullptr) {
    *conductor->next = node{};
  }
  conductor = conductor->next;
  MOVE(conductor);
  // Without a new node there is no link to show: the line shows null.
  node* const newLink = conductor != nullptr ? conductor->next : nullptr;
  std::printf("The address of conductor->next is %p\n", static_cast<void*>(newLink));
  std::printf("The address of conductor is %p\n\n", static_cast<void*>(conductor));
  if (conductor == nullptr) {
    std::printf("Out of memory");
    std::free(root);
    MOVE(root);
    return 0;
  }
  listview::step("conductor = conductor->next", root, {{"root", root}, {"conductor", conductor}},
                 describe);
  conductor->next = nullptr;
  MOVE(conductor->next);
  conductor->x = 42;
  std::printf("The address of conductor->next is %p\n", static_cast<void*>(conductor->next));
  std::printf("The value of conductor->x is %d\n", conductor->x);
  listview::step("conductor->x = 42", root, {{"root", root}, {"conductor", conductor}}, describe);
  return 0;
}
