// staffcards: employee cards under a menu answered with one key. Cards of
// number, name and designation are pushed in front, deleted or found by
// number, and listed newest first. The key 5 ends the program, and so do the
// end of input and a missing terminal.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "card_list.h"
#include "console.h"
#include "program.h"
#include "program_info.h"
#include "view.h"

namespace {

// A card's box holds its number, name and designation.
void describeCard(const EmpNode& card, std::size_t, std::vector<listview::Field>& fields) {
  fields.push_back({std::to_string(card.empNo)});
  fields.push_back({card.name});
  fields.push_back({card.designation});
}

void showList(const char* step, const EmpNode* head) {
  listview::step(step, head, {{"head", head}}, describeCard);
}

// A name line of up to 22 characters fits; a designation line may be longer
// than a card's designation, and insert cuts it to fit.
constexpr std::size_t nameLineSize = 23;
constexpr std::size_t designationLineSize = 64;

void menu() {
  std::puts("---------------------------------------------");
  std::puts("Press 1 to INSERT a node into the list       ");
  std::puts("Press 2 to DELETE a node from the list       ");
  std::puts("Press 3 to DISPLAY the list                 ");
  std::puts("Press 4 to SEARCH the list                   ");
  std::puts("Press 5 to EXIT                              ");
  std::puts("---------------------------------------------");
}

// Prompts for a choice and waits for one key on the terminal, which echoes
// it. Returns the key, or console::noKey without a terminal or once Ctrl-D
// has ended the input; any other key than 1 to 5 is answered with
// "\n Invalid choice.".
int option() {
  std::printf("\n\n>> Enter your choice: ");
  const int key = console::getche();
  if (key != console::noKey && (key < '1' || key > '5')) {
    std::printf("\n Invalid choice.");
  }
  return key;
}

// Choice 1: reads a number, drops the rest of its line and whatever was
// typed ahead (keys included), reads a name line and a designation line,
// and pushes the card. Returns false at the end of input, with nothing
// inserted.
bool insertCard(EmpNode*& head) {
  int empNo = 0;
  char nameLine[nameLineSize];
  char designationLine[designationLineSize];
  if (!console::askInt("\n Enter the Employee Number      : ", empNo)) {
    return false;
  }
  std::printf("Enter the Employee name        : ");
  console::dropPending();
  if (!console::readLine(nameLine, sizeof nameLine)) {
    return false;
  }
  std::printf("Enter the Employee Designation : ");
  if (!console::readLine(designationLine, sizeof designationLine)) {
    return false;
  }
  head = insert(head, empNo, nameLine, designationLine);
  MOVE(head);
  showList("insert()", head);
  return true;
}

// Runs passes until the key 5, the end of input or no terminal.
void run(EmpNode*& head) {
  for (;;) {
    const int choice = option();
    int empNo = 0;
    switch (choice) {
      case '1':
        if (!insertCard(head)) {
          return;
        }
        break;
      case '2':
        if (!console::askInt("\n\n Enter the employee number to be deleted: ", empNo)) {
          return;
        }
        head = deleteNode(head, empNo);
        MOVE(head);
        showList("deleteNode()", head);
        break;
      case '3':
        if (head == nullptr) {
          std::printf("\n List empty.");
        } else {
          display(head);
        }
        showList("display()", head);
        break;
      case '4':
        if (!console::askInt("\n\n Enter the employee number to be searched: ", empNo)) {
          return;
        }
        search(head, empNo);
        showList("search()", head);
        break;
      case '5':
      case console::noKey:
        return;
      default:
        break;  // option has answered the key
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  EmpNode* head = nullptr;
  std::puts("\n Welcome to demonstration of singly linked list ");
  menu();
  run(head);
  return 0;  // the cards still in the list are kept to the end, never released
}
