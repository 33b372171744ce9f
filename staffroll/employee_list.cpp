/*
 * Works on a list record passed in by the caller and keeps front and rear in step, so that
 * insertion at either end needs no walk. insertNext and display locate an id through findNode;
 * deleteNode does its own walk because it also needs the node before. Nodes are released through
 * releaseNode, whether one is deleted, the list is cleared or an insertion finds no anchor.
 */
#include "employee_list.h"

#include <cstdio>
#include <cstdlib>

namespace {

EmployeeNode* findNode(const EmployeeList* list, int id) {
  EmployeeNode* node = list->front;
  while (node != nullptr && node->employee.id != id) {
    node = node->next;
  }
  return node;
}

void releaseNode(EmployeeNode* node) {
  // The names go first, because the links to them lie inside the node.
  releaseNames(&node->employee);
  std::free(node);
}

}  // namespace

void initList(EmployeeList* list) {
  list->front = nullptr;
  list->rear = nullptr;
}

EmployeeNode* newNode(Employee employee) {
  auto* node = static_cast<EmployeeNode*>(std::malloc(sizeof(EmployeeNode)));
  if (node == nullptr) {
    return nullptr;
  }
  // Copies the name pointers, not the texts: the node and the caller's record now share them, so
  // only one of the two may release them.
  node->employee = employee;
  node->next = nullptr;
  return node;
}

void insertFront(EmployeeList* list, EmployeeNode* node) {
  if (list->front == nullptr) {
    list->front = node;
    list->rear = node;
    return;
  }
  node->next = list->front;
  list->front = node;
}

// Neither branch writes node->next; the list ends at the new rear because newNode set that link to
// null.
void insertRear(EmployeeList* list, EmployeeNode* node) {
  if (list->front == nullptr) {
    list->front = node;
    list->rear = node;
    return;
  }
  list->rear->next = node;
  list->rear = node;
}

void insertNext(EmployeeList* list, EmployeeNode* node, int id) {
  EmployeeNode* anchor = findNode(list, id);
  if (anchor == nullptr) {
    releaseNode(node);
    return;
  }
  node->next = anchor->next;
  anchor->next = node;
  // With ids 5 and 7 in the list, inserting after 7 moves rear to the new node, and inserting
  // after 5 leaves it.
  if (list->rear == anchor) {
    list->rear = node;
  }
}

void deleteNode(EmployeeList* list, int id) {
  EmployeeNode* before = nullptr;
  EmployeeNode* node = list->front;
  while (node != nullptr && node->employee.id != id) {
    before = node;
    node = node->next;
  }
  if (node == nullptr) {
    return;
  }
  if (before == nullptr) {
    list->front = node->next;
  } else {
    before->next = node->next;
  }
  if (list->rear == node) {
    // before is null when the only node goes, so rear becomes null together with front.
    list->rear = before;
  }
  releaseNode(node);
}

void displayIdList(const EmployeeList* list) {
  for (const EmployeeNode* node = list->front; node != nullptr; node = node->next) {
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
  while (node != nullptr) {
    EmployeeNode* following = node->next;
    releaseNode(node);
    node = following;
  }
  // Without this, front and rear would still point at released nodes.
  initList(list);
}

void releaseNames(Employee* employee) {
  std::free(employee->firstName);
  std::free(employee->middleName);
  std::free(employee->lastName);
  // Once the links are null, a second call on this record frees nothing; a copy of the record
  // keeps its old pointers.
  employee->firstName = nullptr;
  employee->middleName = nullptr;
  employee->lastName = nullptr;
}
