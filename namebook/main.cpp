// namebook: a name directory under a numbered menu. Names with ids are
// appended in order of entry or inserted in alphabetical (byte) order, then
// deleted, found or listed by name, until the user enters 0; the list is then
// released and the program ends with status 0.
#include <cstdio>

#include "console.h"
#include "name_list.h"

namespace {

void writemenu() {
  std::puts("1 add a name ");
  std::puts("2 delete a name ");
  std::puts("3 list all names ");
  std::puts("4 search for name ");
  std::puts("5 insert a name ");
  std::puts("0 quit");
}

bool readname(char* name) {
  std::printf("Enter in name -- ");
  return console::readWord(name, namecapacity);
}

// Reads a name into `name` and an id, and makes a node of them; null with a
// notice when no memory is left. Returns false at the end of input.
bool readnode(char* name, namenode*& ptr) {
  ptr = nullptr;
  if (!readname(name)) {
    return false;
  }
  std::printf("Enter in id -- ");
  int id = 0;
  if (!console::readInt(id)) {
    return false;
  }
  ptr = initnode(name, id);
  if (ptr == nullptr) {
    std::puts("Out of memory: the name was not added.");
  }
  return true;
}

// Runs the menu until the user enters 0 or the input ends.
void runmenu() {
  int choice = 1;
  char name[namecapacity];
  namenode* ptr = nullptr;
  while (choice != 0) {
    writemenu();
    if (!console::readInt(choice)) {
      return;
    }
    switch (choice) {
      case 1:
      case 5:
        if (!readnode(name, ptr)) {
          return;
        }
        if (ptr != nullptr) {
          if (choice == 1) {
            add(ptr);
          } else {
            insertnode(ptr);
          }
        }
        break;
      case 2:
      case 4:
        if (!readname(name)) {
          return;
        }
        ptr = searchname(head, name);
        if (ptr == nullptr) {
          std::printf("Name %s not found\n", name);
        } else if (choice == 2) {
          deletenode(ptr);
        } else {
          printnode(ptr);
        }
        break;
      case 3:
        printlist(head);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main() {
  console::start();
  runmenu();
  deletelist(head);
  return 0;
}
