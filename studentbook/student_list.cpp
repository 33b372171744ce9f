/*
 * Builds and edits a chain of student records held in malloc blocks, reporting outcomes on
 * standard output. Nothing is remembered between calls: an operation works from the first link it
 * is given and hands back the first link that holds afterwards. The three insertions share one
 * helper that fills a record completely before any list link changes, so a failed allocation
 * leaves the chain as it was. Deletion and positional insertion walk with a trailing pointer,
 * because a singly linked record cannot reach its predecessor.
 */
#include "student_list.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

// A new unlinked record holding the details, or null with the overflow
// message when no memory is left.
StudNode* NewNode(int Sid, const char* Name, int Sem) {
  auto* Node = static_cast<StudNode*>(std::malloc(sizeof(StudNode)));
  MOVE(Node);
  if (Node == nullptr) {
    std::printf(" Out of Memory !! Overflow !!!");
    return nullptr;
  }
  Node->Sid = Sid;
  console::copyText(Node->Name, sizeof Node->Name, Name);
  Node->Sem = Sem;
  // malloc leaves the field unset; null here lets InsBack append the record as it is.
  Node->next = nullptr;
  MOVE(Node->next);
  return Node;
}

}  // namespace

StudNode* InsFront(StudNode* Start, int Sid, const char* Name, int Sem) {
  StudNode* Node = NewNode(Sid, Name, Sem);
  if (Node == nullptr) {
    return Start;
  }
  Node->next = Start;
  MOVE(Node->next);
  std::printf(" Node has been inserted at Front Successfully !!");
  return Node;
}

StudNode* InsBack(StudNode* Start, int Sid, const char* Name, int Sem) {
  StudNode* Node = NewNode(Sid, Name, Sem);
  if (Node == nullptr) {
    return Start;
  }
  // The walk below reads Last->next, so it needs at least one record.
  if (Start == nullptr) {
    return Node;
  }
  StudNode* Last = Start;
  MOVE(Last);
  while (Last->next != nullptr) {
    Last = Last->next;
    MOVE(Last);
  }
  Last->next = Node;
  MOVE(Last->next);
  std::printf(" Node has been inserted at Back Successfully !!");
  return Start;
}

StudNode* InsPos(StudNode* Start, int Sid, const char* Name, int Sem, int Pos) {
  StudNode* Node = NewNode(Sid, Name, Sem);
  if (Node == nullptr) {
    return Start;
  }
  // The front has no predecessor to relink, and this is the one position an empty list accepts.
  if (Pos == 1) {
    Node->next = Start;
    MOVE(Node->next);
    return Node;
  }
  StudNode* Prev = nullptr;
  StudNode* Curr = Start;
  MOVE(Prev, Curr);
  // Count is the position of Curr. With three records, Pos 3 stops at the third with Prev on the
  // second; Pos 4 runs to null, as do 0 and negative values, which Count never equals.
  for (int Count = 1; Curr != nullptr && Count != Pos; ++Count) {
    Prev = Curr;
    Curr = Curr->next;
    MOVE(Prev, Curr);
  }
  // Pos is not 1, so a walk that stopped at a record has passed the first
  // one and Prev is set.
  if (Curr == nullptr) {
    std::printf(" Invalid Position !!!");
    // No link points to the new record yet, so this is the last chance to release it.
    std::free(Node);
    MOVE(Node);
    return Start;
  }
  Node->next = Curr;
  MOVE(Node->next);
  Prev->next = Node;
  MOVE(Prev->next);
  std::printf(" Node has been inserted at given Position  Successfully !!");
  return Start;
}

StudNode* DelNode(StudNode* Start, int Sid) {
  if (Start == nullptr) {
    std::printf(" Underflow!!!");
    return nullptr;
  }
  StudNode* Prev = nullptr;
  StudNode* Curr = Start;
  MOVE(Prev, Curr);
  while (Curr != nullptr && Curr->Sid != Sid) {
    Prev = Curr;
    Curr = Curr->next;
    MOVE(Prev, Curr);
  }
  if (Curr == nullptr) {
    std::printf(" Invalid Student Id !!!");
    return Start;
  }
  // Prev is still null only when the first record matched, so the list's first link must change.
  if (Prev == nullptr) {
    Start = Curr->next;
    MOVE(Start);
  } else {
    Prev->next = Curr->next;
    MOVE(Prev->next);
  }
  std::free(Curr);
  MOVE(Curr);
  return Start;
}

StudNode* SrchUpdate(StudNode* Start, int Sid, bool* Ended) {
  if (Ended != nullptr) {
    *Ended = false;
  }
  if (Start == nullptr) {
    std::printf(" Empty List !!");
    return Start;
  }
  StudNode* Curr = Start;
  MOVE(Curr);
  while (Curr != nullptr && Curr->Sid != Sid) {
    Curr = Curr->next;
    MOVE(Curr);
  }
  if (Curr == nullptr) {
    std::printf(" Invalid Student Id !!!");
    return Start;
  }
  std::printf(" Node with Student Id %d found inthe List !\n", Sid);
  std::puts(" Read the New Id,Name and Sem forthe Student");
  // The && stops at the first failed read, so later fields are left untouched.
  const bool Read = console::readInt(Curr->Sid) &&
                    console::readWord(Curr->Name, sizeof Curr->Name) && console::readInt(Curr->Sem);
  if (!Read && Ended != nullptr) {
    *Ended = true;
  }
  return Start;
}

void Display(const StudNode* Start) {
  if (Start == nullptr) {
    std::puts("Empty List");
    return;
  }
  std::printf("Start->");
  for (const StudNode* Curr = Start; Curr != nullptr; Curr = Curr->next) {
    MOVE(Curr);
    std::printf("[%d,%s,%d]->", Curr->Sid, Curr->Name, Curr->Sem);
  }
  std::puts("Null");
}

void FreeList(StudNode* Start) {
  while (Start != nullptr) {
    // The next link must be saved before free, since the record cannot be read afterwards.
    StudNode* Following = Start->next;
    std::free(Start);
    MOVE(Start);
    Start = Following;
    MOVE(Start);
  }
}
