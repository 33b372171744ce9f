/*
 * Builds a list by pushing at the front, compares its two ends by index and frees it. create's
 * return value is the count palin_check relies on to find the back record.
 */
#include "palindrome_list.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

int create(num_node** link) {
  int count = 0;
  for (;;) {
    int number = 0;
    if (!console::askInt("Enter number: ", number)) {
      break;
    }
    auto* record = static_cast<num_node*>(std::malloc(sizeof(num_node)));
    MOVE(record);
    if (record == nullptr) {
      std::puts("Out of memory: the number was not stored; input ends here.");
      break;
    }
    ++count;
    record->data = number;
    // The old first record is saved here before *link is overwritten; the other order would lose
    // the rest of the list.
    record->next = *link;
    MOVE(record->next);
    *link = record;
    MOVE(*link);
    int answer = 0;
    if (!console::askInt("Do you wish to continue [1/0]: ", answer) || answer == 0) {
      break;
    }
  }
  std::printf("\n");
  return count;
}

int palin_check(const num_node* list, int count) {
  // With count 5 this compares 0 with 4 and 1 with 3, skipping the middle; a count of 0 or 1
  // returns 1.
  for (int i = 0; i < count / 2; ++i) {
    const num_node* front = list;
    MOVE(front);
    for (int step = 0; step < i; ++step) {
      front = front->next;
      MOVE(front);
    }
    const num_node* back = list;
    MOVE(front, back);
    for (int step = 0; step < count - 1 - i; ++step) {
      back = back->next;
      MOVE(front, back);
    }
    if (front->data != back->data) {
      return 0;
    }
  }
  return 1;
}

void release(num_node** link) {
  while (*link != nullptr) {
    num_node* first = *link;
    MOVE(first);
    *link = first->next;
    MOVE(*link);
    std::free(first);
    MOVE(first);
  }
}
