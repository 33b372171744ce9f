// staffroll: an employee roster under a two-level numeric menu. Employees
// are linked at the front, at the rear or after a given id; one is deleted
// or shown by id; all ids are listed. Any choice other than 1 to 4 leaves the
// menu, and the program ends with the code of one key pressed (0 for
// Ctrl-D, which ends the input, or without a terminal).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "employee_list.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A node's box holds the employee's id and three names.
void describeEmployee(const EmployeeNode& node, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(node.employee.id)});
  for (const char* name :
       {node.employee.firstName, node.employee.middleName, node.employee.lastName}) {
    fields.push_back(name != nullptr ? listview::Field{name, true, listview::addressOf(name)}
                                     : listview::Field{"", false});
  }
}

void showList(const char* step, const EmployeeList* list) {
  listview::step(step, list->front, {{"list->front", list->front}, {"list->rear", list->rear}},
                 describeEmployee);
}

void instruct1() {
  std::printf("\nInstructions...");
  std::printf("\nOption = 0 -> Exit");
  std::printf("\nOption = 1 -> Delete");
  std::printf("\nOption = 2 -> Insert");
  std::printf("\nOption = 3 -> Display");
  std::printf("\nOption = 4 -> Employee IDs");
}

void instruct2() {
  std::printf("\nInstructions...");
  std::printf("\nOption = 0 -> Insert to the front");
  std::printf("\nOption = 1 -> Insert to the rear");
  std::printf("\nOption = 2 -> Insert next");
}

// Reads a name as a word into a scratch buffer from the heap, copies it into
// a buffer of its own and releases the scratch buffer. When no memory is
// left the word is still read, so the dialogue stays in step, and `name` is
// null. Returns false at the end of input.
bool readName(char*& name) {
  name = nullptr;
  char* scratch = static_cast<char*>(std::malloc(nameCapacity));
  if (scratch == nullptr) {
    char discarded[nameCapacity];
    return console::readWord(discarded, sizeof discarded).got;
  }
  const bool read = console::readWord(scratch, nameCapacity).got;
  if (read) {
    name = static_cast<char*>(std::malloc(nameCapacity));
    if (name != nullptr) {
      console::copyText(name, nameCapacity, scratch);
    }
  }
  std::free(scratch);
  return read;
}

// Reads the six fields of an employee into `employee`, whose name links are
// null on entry. Returns false at the end of input; names read so far stay
// in `employee` for the caller to release.
bool readEmployee(Employee& employee) {
  if (!console::askInt("Employee ID: ", employee.id)) {
    return false;
  }
  std::printf("First Name: ");
  if (!readName(employee.firstName)) {
    return false;
  }
  std::printf("Middle Name: ");
  if (!readName(employee.middleName)) {
    return false;
  }
  std::printf("Last Name: ");
  if (!readName(employee.lastName)) {
    return false;
  }
  if (!console::askInt("Employee Age: ", employee.age)) {
    return false;
  }
  return console::askFloat("Employee Salary: ", employee.salary);
}

// A node for the entered employee, or null with a notice when memory ran
// out for it or for one of its names; the names are then released.
EmployeeNode* makeNode(Employee& employee) {
  EmployeeNode* node = nullptr;
  if (employee.firstName != nullptr && employee.middleName != nullptr &&
      employee.lastName != nullptr) {
    node = newNode(employee);
  }
  if (node == nullptr) {
    releaseNames(&employee);
    std::printf("\nOut of memory: the employee was not inserted.");
  }
  return node;
}

// The insertion dialogue. Returns false at the end of input.
bool insertEmployee(EmployeeList* list, Employee& employee) {
  employee.firstName = nullptr;
  employee.middleName = nullptr;
  employee.lastName = nullptr;
  int mode = 0;
  bool read = readEmployee(employee);
  if (read) {
    instruct2();
    read = console::askInt("\n\nOption = ", mode);
  }
  int anchor = 0;
  if (read && mode == 2) {
    read = console::askInt("After which employee ID: ", anchor);
  }
  if (!read || mode < 0 || mode > 2) {
    releaseNames(&employee);  // the entered employee is dropped
    return read;
  }
  EmployeeNode* node = makeNode(employee);
  if (node == nullptr) {
    return true;
  }
  if (mode == 0) {
    insertFront(list, node);
  } else if (mode == 1) {
    insertRear(list, node);
  } else {
    insertNext(list, node, anchor);
  }
  std::printf("\n");
  displayIdList(list);
  showList(mode == 0 ? "insertFront()" : (mode == 1 ? "insertRear()" : "insertNext()"), list);
  return true;
}

// Runs the main menu until a choice other than 1 to 4 or the end of input.
void runMenu(EmployeeList* list) {
  Employee employee{};
  for (;;) {
    std::printf("\n");
    instruct1();
    int choice = 0;
    if (!console::askInt("\n\nOption= ", choice)) {
      return;
    }
    int id = 0;
    switch (choice) {
      case 1:
        if (!console::askInt("Delete which employee ID: ", id)) {
          return;
        }
        deleteNode(list, id);
        displayIdList(list);
        showList("deleteNode()", list);
        break;
      case 2:
        if (!insertEmployee(list, employee)) {
          return;
        }
        break;
      case 3:
        if (!console::askInt("Display which Employee ID: ", id)) {
          return;
        }
        display(list, id);
        showList("display()", list);
        break;
      case 4:
        displayIdList(list);
        showList("displayIdList()", list);
        break;
      default:
        return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  auto* list = static_cast<EmployeeList*>(std::malloc(sizeof(EmployeeList)));
  if (list == nullptr) {
    std::printf("Out of memory.\n");
    return 1;
  }
  initList(list);
  runMenu(list);
  clearList(list);
  showList("clearList()", list);
  std::free(list);
  const int key = console::getch();
  return key == console::noKey ? 0 : key;
}
