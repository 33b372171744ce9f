// studentbook: student records under a numeric menu. Students are inserted
// at the front, at the back or at a numbered position, deleted or searched
// and updated by id, and the list is displayed; every choice ends with a
// pause for one key. Choice 5 ends the program with exit status 5, and so
// does the end of input, wherever it comes.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "program.h"
#include "program_info.h"
#include "student_list.h"
#include "view.h"

namespace {

// A record's box holds its id, name and semester, as Display writes them.
void DescribeStud(const StudNode& Node, std::size_t, std::vector<listview::Field>& Fields) {
  Fields.push_back({std::to_string(Node.Sid)});
  Fields.push_back({Node.Name});
  Fields.push_back({std::to_string(Node.Sem)});
}

void ShowList(const char* Step, const StudNode* Start) {
  listview::step(Step, Start, {{"Start", Start}}, DescribeStud);
}

constexpr int ExitOption = 5;

// Asks for the three details of a student, read in one go as "%d%s%d"
// reads them: the semester is asked for by the same prompt. False at the
// end of input.
bool ReadDetails(int& Sid, char* Name, int& Sem) {
  const char* const Prompt = "\n\nRead the Sid,Name, and Sem details ?";
  return console::askInt(Prompt, Sid) && console::readWord(Name, NameSize) &&
         console::readInt(Sem, Prompt);
}

// Asks where to insert and for the details, then inserts as asked; an
// unknown place drops the details silently. False at the end of input.
bool Insertion(StudNode*& Start) {
  int InsAt = 0;
  int Sid = 0;
  char Name[NameSize] = "";
  int Sem = 0;
  if (!console::askInt("Insertion at: Press 1->Front 2->Back 3->Pos ? ", InsAt)) {
    return false;
  }
  if (!ReadDetails(Sid, Name, Sem)) {
    return false;
  }
  switch (InsAt) {
    case 1:
      Start = InsFront(Start, Sid, Name, Sem);
      MOVE(Start);
      ShowList("InsFront()", Start);
      break;
    case 2:
      Start = InsBack(Start, Sid, Name, Sem);
      MOVE(Start);
      ShowList("InsBack()", Start);
      break;
    case 3: {
      int Pos = 0;
      if (!console::askInt(" At What Position ? ", Pos)) {
        return false;
      }
      Start = InsPos(Start, Sid, Name, Sem, Pos);
      MOVE(Start);
      ShowList("InsPos()", Start);
      break;
    }
    default:
      break;
  }
  return true;
}

// Carries out one menu choice. False when the input ended on the way.
bool RunOption(int Option, StudNode*& Start) {
  int Sid = 0;
  switch (Option) {
    case 1:
      return Insertion(Start);
    case 2:
      if (!console::askInt(" Read the Student Id of the Node to be deleted ? ", Sid)) {
        return false;
      }
      Start = DelNode(Start, Sid);
      MOVE(Start);
      ShowList("DelNode()", Start);
      return true;
    case 3: {
      if (!console::askInt(" Read the Student Id of the Node to be Searched ? ", Sid)) {
        return false;
      }
      bool Ended = false;
      Start = SrchUpdate(Start, Sid, &Ended);
      MOVE(Start);
      ShowList("SrchUpdate()", Start);
      return !Ended;
    }
    case 4:
      std::puts(" Linked List is ");
      Display(Start);
      ShowList("Display()", Start);
      return true;
    case ExitOption:
      return true;
    default:
      std::puts("\n\nInvalid Option !!! Try Again !! \n");
      return true;
  }
}

// Waits for one key on the terminal; its value is not used. Without a
// terminal the wait returns at once.
void Pause() {
  std::printf("\n\n\n\n  Press a Key to Continue . . . ");
  static_cast<void>(console::getch());
}

}  // namespace

int main(int argc, char** argv) {
  const program::Info info{SUITE_PROGRAM_NAME, SUITE_PROGRAM_SUMMARY, SUITE_VERSION};
  if (const int status = program::start(argc, argv, info); status >= 0) {
    return status;
  }
  StudNode* Start = nullptr;
  int Option = 0;
  do {
    std::puts("\n ### Linked List Operations ### \n");
    std::puts("\n Press 1-Insertion, 2-Deletion, 3-Search, 4-Display,5-Exit");
    if (!console::askInt("\n Your option ? ", Option) || !RunOption(Option, Start)) {
      Option = ExitOption;  // the end of input ends the program as the exit choice does
    }
    if (Option == ExitOption) {
      std::puts("\n\n Terminating \n");
    }
    Pause();
  } while (Option != ExitOption);
  return ExitOption;  // the records still in the list are never released
}
