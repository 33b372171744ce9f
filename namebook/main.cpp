// namebook: a name directory under a numbered menu. Names with ids are
// appended in order of entry or inserted in alphabetical (byte) order, then
// deleted, found or listed by name, until the user enters 0; the list is then
// released and the program ends with status 0.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "name_list.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A node's box holds its name and its id, as printnode writes them.
void describenode(const namenode& node, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({node.name});
  fields.push_back({std::to_string(node.id)});
}

void showlist(const char* step) {
  listview::step(step, head, {{"head", head}, {"end", end}}, describenode);
}

void writemenu() {
  std::puts("1 add a name ");
  std::puts("2 delete a name ");
  std::puts("3 list all names ");
  std::puts("4 search for name ");
  std::puts("5 insert a name ");
  std::puts("0 quit");
}

// Reads a name into `name`; the result says whether it was cut to fit.
console::TextRead readname(char* name) {
  std::printf("Enter in name -- ");
  return console::readWord(name, namecapacity);
}

// Says that the name read is in no entry. A name that was cut shows as the
// characters kept and "...", so that it reads as too long.
void saynotfound(const char* name, bool cut) {
  char shown[namecapacity + 3];
  std::snprintf(shown, sizeof shown, "%s%s", name, cut ? "..." : "");
  std::printf("Name %s not found\n", shown);
}

// Reads a name into `name` and an id, and makes a node of them; null with a
// notice when no memory is left. Returns false at the end of input.
bool readnode(char* name, namenode*& ptr) {
  ptr = nullptr;
  if (!readname(name)) {
    return false;
  }
  int id = 0;
  if (!console::askInt("Enter in id -- ", id)) {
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
        showlist(choice == 1 ? "add()" : "insertnode()");
        break;
      case 2:
      case 4: {
        const console::TextRead read = readname(name);
        if (!read) {
          return;
        }
        // A name longer than an entry's can be in no entry, even where the
        // part of it that was kept is.
        ptr = read.cut ? nullptr : searchname(head, name);
        if (ptr == nullptr) {
          saynotfound(name, read.cut);
        } else if (choice == 2) {
          deletenode(ptr);
        } else {
          printnode(ptr);
        }
        showlist(choice == 2 ? "deletenode()" : "searchname()");
        break;
      }
      case 3:
        printlist(head);
        showlist("printlist()");
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  runmenu();
  deletelist(head);
  showlist("deletelist()");
  return 0;
}
