/*
 * Keeps employees in a singly linked list with a link to each end, so that adding at either end
 * needs no walk. newNode wraps an employee in an unlinked node, which an insert function then
 * joins to the list. initList sets both ends to null, the empty state that the other functions
 * test for through front, and clearList goes back to it. A node owns its three name strings, which
 * are freed along with it.
 */
#include "employee_list.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Gives the first match from the front when ids repeat, and null when none matches or the list is
// empty.
EmployeeNode* findNode(const EmployeeList* list, int id) {
  EmployeeNode* node = list->front;
  MOVE(node);
  while (node != nullptr && node->employee.id != id) {
    node = node->next;
    MOVE(node);
  }
  return node;
}

void releaseNode(EmployeeNode* node) {
  releaseNames(&node->employee);
  std::free(node);
  MOVE(node);
}

}  // namespace

void initList(EmployeeList* list) {
  list->front = nullptr;
  MOVE(list->front);
  list->rear = nullptr;
  MOVE(list->rear);
}

// Copies the name pointers, not their characters, so the names must come from malloc: releaseNode
// frees them later. On a null return they have not been freed and remain the caller's to release.
EmployeeNode* newNode(Employee employee) {
  auto* node = static_cast<EmployeeNode*>(std::malloc(sizeof(EmployeeNode)));
  MOVE(node);
  if (node == nullptr) {
    return nullptr;
  }
  node->employee = employee;
  node->next = nullptr;
  MOVE(node->next);
  return node;
}

void insertFront(EmployeeList* list, EmployeeNode* node) {
  if (list->front == nullptr) {
    list->front = node;
    MOVE(list->front);
    list->rear = node;
    MOVE(list->rear);
    return;
  }
  node->next = list->front;
  MOVE(node->next);
  list->front = node;
  MOVE(list->front);
}

void insertRear(EmployeeList* list, EmployeeNode* node) {
  if (list->front == nullptr) {
    list->front = node;
    MOVE(list->front);
    list->rear = node;
    MOVE(list->rear);
    return;
  }
  // The node's own next is not set here; it must already be null, as newNode leaves it, to end the
  // list.
  list->rear->next = node;
  MOVE(list->rear->next);
  list->rear = node;
  MOVE(list->rear);
}

void insertNext(EmployeeList* list, EmployeeNode* node, int id) {
  EmployeeNode* anchor = findNode(list, id);
  MOVE(anchor);
  if (anchor == nullptr) {
    // Without an anchor the node and its names are freed, so the caller must not count on the node
    // after this call.
    releaseNode(node);
    return;
  }
  node->next = anchor->next;
  MOVE(node->next);
  anchor->next = node;
  MOVE(anchor->next);
  // A node placed after the last one becomes the new rear; otherwise insertRear would link from
  // the wrong node.
  if (list->rear == anchor) {
    list->rear = node;
    MOVE(list->rear);
  }
}

void deleteNode(EmployeeList* list, int id) {
  EmployeeNode* before = nullptr;
  EmployeeNode* node = list->front;
  MOVE(before, node);
  while (node != nullptr && node->employee.id != id) {
    before = node;
    node = node->next;
    MOVE(before, node);
  }
  if (node == nullptr) {
    return;
  }
  if (before == nullptr) {
    list->front = node->next;
    MOVE(list->front);
  } else {
    before->next = node->next;
    MOVE(before->next);
  }
  // Deleting the last node moves rear back one. If it was the only node, before is null, so front
  // and rear both end up null.
  if (list->rear == node) {
    list->rear = before;
    MOVE(list->rear);
  }
  releaseNode(node);
}

void displayIdList(const EmployeeList* list) {
  for (const EmployeeNode* node = list->front; node != nullptr; node = node->next) {
    MOVE(node);
    std::printf("%d ", node->employee.id);
  }
}

void display(const EmployeeList* list, int id) {
  const EmployeeNode* node = findNode(list, id);
  if (node == nullptr) {
    return;
  }
  const Employee& employee = node->employee;
  std::printf("\nEmployee ID: %d", employee.id);
  std::printf("\nFirst Name: %s", employee.firstName);
  std::printf("\nMiddle Name: %s", employee.middleName);
  std::printf("\nLast Name: %s", employee.lastName);
  std::printf("\nAge: %d", employee.age);
  std::printf("\nSalary: %f", static_cast<double>(employee.salary));
}

void clearList(EmployeeList* list) {
  EmployeeNode* node = list->front;
  MOVE(node);
  while (node != nullptr) {
    EmployeeNode* following = node->next;
    releaseNode(node);
    node = following;
    MOVE(node);
  }
  // Both ends still point to freed nodes until this resets them.
  initList(list);
}

void releaseNames(Employee* employee) {
  std::free(employee->firstName);
  std::free(employee->middleName);
  std::free(employee->lastName);
  // With the pointers nulled, a second call on the same record frees nothing, but other copies of
  // it still hold the old addresses.
  employee->firstName = nullptr;
  employee->middleName = nullptr;
  employee->lastName = nullptr;
}
