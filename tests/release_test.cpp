// Every list operation that gives memory back, in-process: a small list is
// built, the operation runs, and the blocks it returned to the heap are
// counted. A leak here shows natively, without a sanitizer or valgrind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "card_list.h"
#include "console.h"
#include "counted_list.h"
#include "employee_list.h"
#include "inprocess.h"
#include "palindrome_list.h"
#include "student_list.h"

namespace {

using support::captureStdout;
using support::LiveBlocks;

char* nameText(const char* text) {
  char* name = static_cast<char*>(std::malloc(nameCapacity));
  console::copyText(name, nameCapacity, text);
  return name;
}

// staffroll: three employees with ids 1, 2, 3, each a node and three names.
EmployeeList roster() {
  EmployeeList list;
  initList(&list);
  for (int id = 1; id <= 3; ++id) {
    insertRear(&list, newNode(Employee{id, nameText("A"), nameText("B"), nameText("C"), 30, 1.0F}));
  }
  return list;
}

// studentbook: three records with ids 1, 2, 3.
StudNode* students() {
  StudNode* start = nullptr;
  captureStdout([&] {
    for (int sid = 1; sid <= 3; ++sid) {
      start = InsBack(start, sid, "Ann", 1);
    }
  });
  return start;
}

// staffcards: three cards numbered 1, 2, 3.
EmpNode* cards() {
  EmpNode* head = nullptr;
  for (int number = 1; number <= 3; ++number) {
    head = insert(head, number, "Ann", "Clerk");
  }
  return head;
}

// mirrorscan: three numbers.
num_node* numbers() {
  num_node* link = nullptr;
  for (int value = 1; value <= 3; ++value) {
    auto* record = static_cast<num_node*>(std::malloc(sizeof(num_node)));
    *record = num_node{value, link};
    link = record;
  }
  return link;
}

// Each measure builds a small list, counts the blocks while one operation
// runs, releases what is left, and returns the count: blocks allocated less
// blocks released by the operation.
struct ReleaseCase {
  const char* name;
  long (*measure)();
  long change;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

long staffrollDeleteNode() {
  EmployeeList list = roster();
  const LiveBlocks blocks;
  deleteNode(&list, 2);
  const long change = blocks.change();
  clearList(&list);
  return change;
}

// A node handed to insertNext with an id no node holds.
long staffrollInsertNextWithoutItsAnchor() {
  EmployeeList list = roster();
  const LiveBlocks blocks;
  insertNext(&list, newNode(Employee{9, nameText("D"), nameText("E"), nameText("F"), 40, 2.0F}), 7);
  const long change = blocks.change();
  clearList(&list);
  return change;
}

long staffrollClearList() {
  EmployeeList list = roster();
  const LiveBlocks blocks;
  clearList(&list);
  return blocks.change();
}

long studentbookDelNode() {
  StudNode* start = students();
  const LiveBlocks blocks;
  captureStdout([&] { start = DelNode(start, 2); });
  const long change = blocks.change();
  FreeList(start);
  return change;
}

// A record InsPos makes for a position beyond the list, which it refuses.
long studentbookInsPosRefused() {
  StudNode* start = students();
  const LiveBlocks blocks;
  captureStdout([&] { start = InsPos(start, 9, "Zed", 1, 9); });
  const long change = blocks.change();
  FreeList(start);
  return change;
}

long studentbookFreeList() {
  StudNode* start = students();
  const LiveBlocks blocks;
  FreeList(start);
  return blocks.change();
}

long staffcardsDeleteNode() {
  EmpNode* head = cards();
  const LiveBlocks blocks;
  captureStdout([&] { head = deleteNode(head, 2); });
  const long change = blocks.change();
  releaseList(head);
  return change;
}

long staffcardsReleaseList() {
  EmpNode* head = cards();
  const LiveBlocks blocks;
  releaseList(head);
  return blocks.change();
}

long mirrorscanRelease() {
  num_node* link = numbers();
  const LiveBlocks blocks;
  release(&link);
  return blocks.change();
}

long nodecountRelease() {
  node* list = nullptr;
  generate(&list);
  const LiveBlocks blocks;
  release(&list);
  return blocks.change();
}

class Release : public testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, GivesBackEveryBlockOfWhatItRemoves) {
  EXPECT_EQ(GetParam().measure(), GetParam().change);
}

INSTANTIATE_TEST_SUITE_P(Lists, Release,
                         testing::Values(
                             // The node and its three names.
                             ReleaseCase{"staffroll_DeleteNode", staffrollDeleteNode, -4},
                             ReleaseCase{"staffroll_ClearList", staffrollClearList, -12},
                             // Made here and given back: the node and its names.
                             ReleaseCase{"staffroll_InsertNextWithoutItsAnchor",
                                         staffrollInsertNextWithoutItsAnchor, 0},
                             ReleaseCase{"studentbook_DelNode", studentbookDelNode, -1},
                             ReleaseCase{"studentbook_InsPosRefused", studentbookInsPosRefused, 0},
                             ReleaseCase{"studentbook_FreeList", studentbookFreeList, -3},
                             ReleaseCase{"staffcards_DeleteNode", staffcardsDeleteNode, -1},
                             ReleaseCase{"staffcards_ReleaseList", staffcardsReleaseList, -3},
                             ReleaseCase{"mirrorscan_Release", mirrorscanRelease, -3},
                             ReleaseCase{"nodecount_Release", nodecountRelease, -10}),
                         support::CaseName());

}  // namespace
