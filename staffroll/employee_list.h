// The employee list of staffroll: a singly linked list of employees with
// links to its first and last nodes, so that linking at the rear needs no
// walk. Every search walks from the first node and stops at the first match.
//
// Ownership: a node comes from newNode and belongs to its list once linked;
// it owns its employee's three name texts, and deleteNode and clearList
// release a node together with them. The EmployeeList record itself is made
// and released by its user.
#pragma once

#include <cstddef>

// A name text holds at most nameCapacity - 1 characters and a zero.
inline constexpr std::size_t nameCapacity = 20;

struct Employee {
  int id;           // not unique: the list may hold several nodes with one id
  char* firstName;  // heap text of nameCapacity bytes
  char* middleName;
  char* lastName;
  int age;
  float salary;
};

struct EmployeeNode {
  Employee employee;
  EmployeeNode* next;  // null in the last node
};

// front and rear are both null (empty) or both set; following next from
// front meets every node once and ends at rear, whose next is null.
struct EmployeeList {
  EmployeeNode* front;
  EmployeeNode* rear;
};

// Makes the list empty. Links nothing and releases nothing.
void initList(EmployeeList* list);

// Returns a new unlinked node holding a copy of the six fields, its next
// null; the node takes over the three name texts. Returns null when no
// memory is left, and the texts stay the caller's.
EmployeeNode* newNode(Employee employee);

// Links an unlinked node before the first node. Constant time.
void insertFront(EmployeeList* list, EmployeeNode* node);

// Links an unlinked node after the last node. Constant time.
void insertRear(EmployeeList* list, EmployeeNode* node);

// Links an unlinked node directly after the first node whose id equals `id`,
// moving rear to it when that node was the last. Takes the node over in
// every case: when no node holds `id`, the list is unchanged and the node is
// released with its name texts. Writes nothing.
void insertNext(EmployeeList* list, EmployeeNode* node, int id);

// Unlinks the first node whose id equals `id` and releases it with its name
// texts; does nothing when no node holds `id`. Writes nothing.
void deleteNode(EmployeeList* list, int id);

// Writes "%d " for every node's id, first to last, and nothing else.
void displayIdList(const EmployeeList* list);

// Writes the six fields of the first node whose id equals `id`, each on a
// line of its own that begins with a newline; nothing when `id` is missing.
void display(const EmployeeList* list, int id);

// Releases every node with its name texts and leaves the list empty.
void clearList(EmployeeList* list);

// Releases the employee's three name texts (a null one is skipped) and sets
// the links to null.
void releaseNames(Employee* employee);
