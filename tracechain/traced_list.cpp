/*
 * Keeping curr on the last node lets an append finish without a walk, while searches and deletions
 * step from head. Nodes link forward only, so deletion gets the predecessor it must relink from
 * the search. Every change to head, curr or a next link is followed by a MOVE naming it.
 */
#include "traced_list.h"

#include <cstdio>
#include <cstdlib>

list_node* head = nullptr;
list_node* curr = nullptr;

namespace {

// A new unlinked node holding `val`; null, after the line saying so, when
// no memory is left.
list_node* new_node(int val) {
  auto* node = static_cast<list_node*>(std::malloc(sizeof(list_node)));
  MOVE(node);
  if (node == nullptr) {
    std::puts("\n Node creation failed ");
    return nullptr;
  }
  node->val = val;
  node->next = nullptr;
  MOVE(node->next);
  return node;
}

}  // namespace

list_node* create_list(int val) {
  std::printf("\n creating list with headnode as [%d]\n", val);
  list_node* node = new_node(val);
  if (node == nullptr) {
    return nullptr;
  }
  curr = node;
  MOVE(curr);
  head = node;
  MOVE(head);
  return node;
}

list_node* add_to_list(int val, bool at_end) {
  if (head == nullptr) {
    return create_list(val);
  }
  if (at_end) {
    std::printf("\n Adding node to end of list with value [%d]\n", val);
  } else {
    std::printf("\n Adding node to beginning of list with value [%d]\n", val);
  }
  list_node* node = new_node(val);
  if (node == nullptr) {
    return nullptr;
  }
  if (at_end) {
    // The old last node is reachable here only through curr, so it is linked before curr moves on.
    curr->next = node;
    MOVE(curr->next);
    curr = node;
    MOVE(curr);
  } else {
    node->next = head;
    MOVE(node->next);
    head = node;
    MOVE(head);
  }
  return node;
}

list_node* search_in_list(int val, list_node** prev_out) {
  std::printf("\n Searching the list for value [%d] \n", val);
  list_node* prev = nullptr;
  list_node* node = head;
  MOVE(prev, node);
  // The null test comes first, so running off the end never reads val.
  while (node != nullptr && node->val != val) {
    prev = node;
    node = node->next;
    MOVE(prev, node);
  }
  if (node != nullptr && prev_out != nullptr) {
    *prev_out = prev;
  }
  return node;
}

int delete_from_list(int val) {
  std::printf("\n Deleting value [%d] from list\n", val);
  list_node* prev = nullptr;
  list_node* del = search_in_list(val, &prev);
  MOVE(del, prev);
  if (del == nullptr) {
    return -1;
  }
  // A null prev means the match is the first node, which no next link points to; head is moved
  // below instead.
  if (prev != nullptr) {
    prev->next = del->next;
    MOVE(prev->next);
  }
  // Both end tests run: for a lone node, curr takes the null prev and head the null next.
  if (del == curr) {
    curr = prev;
    MOVE(curr);
  }
  if (del == head) {
    head = del->next;
    MOVE(head);
  }
  std::free(del);
  MOVE(del);
  return 0;
}

void print_list() {
  std::puts("\n -------Printing list Start------- ");
  for (const list_node* node = head; node != nullptr; node = node->next) {
    MOVE(node);
    std::printf("\n [%d] \n", node->val);
  }
  std::puts("\n -------Printing list End------- ");
}
