/*
 * Builds, searches and takes apart a chain of heap cards by following their next links. No list
 * state is kept here between calls: insert and deleteNode get the first link by value and return
 * the one that replaces it. deleteNode and search share printNode with display, so a card looks
 * the same wherever it is shown.
 */
#include "card_list.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

EmpNode* insert(EmpNode* head, int empNo, const char* name, const char* designation) {
  auto* card = static_cast<EmpNode*>(std::malloc(sizeof(EmpNode)));
  MOVE(card);
  if (card == nullptr) {
    std::puts("\n Allocation failed ");
    std::exit(2);
  }
  card->empNo = empNo;
  console::copyText(card->name, sizeof card->name, name);
  console::copyText(card->designation, sizeof card->designation, designation);
  card->next = head;
  MOVE(card->next);
  return card;
}

void printNode(const EmpNode* card) {
  std::puts("\n Employee Details...");
  std::printf("\n Emp No       : %d", card->empNo);
  std::printf("\n Name           : %s", card->name);
  std::printf("\n Designation    : %s\n", card->designation);
  std::puts("-------------------------------------");
}

EmpNode* deleteNode(EmpNode* head, int empNo) {
  // previous stays one card behind current, and is null while current is the first. With cards 7,
  // 5, 3 and empNo 5, the loop stops with previous at 7, which is then linked to 3.
  EmpNode* previous = nullptr;
  EmpNode* current = head;
  MOVE(previous, current);
  while (current != nullptr && current->empNo != empNo) {
    previous = current;
    current = current->next;
    MOVE(previous, current);
  }
  if (current == nullptr) {
    std::printf("\n Employee Number %d not found ", empNo);
    return head;
  }
  std::printf("\n Node deleted:");
  // Printed before the free below, because printNode reads the card's fields.
  printNode(current);
  if (previous == nullptr) {
    head = current->next;
    MOVE(head);
  } else {
    previous->next = current->next;
    MOVE(previous->next);
  }
  std::free(current);
  MOVE(current);
  return head;
}

void search(const EmpNode* head, int empNo) {
  for (const EmpNode* card = head; card != nullptr; card = card->next) {
    MOVE(card);
    if (card->empNo == empNo) {
      std::printf("\n Key found:");
      printNode(card);
      return;
    }
  }
  std::printf("\n Employee Number %d not found ", empNo);
}

void display(const EmpNode* head) {
  for (const EmpNode* card = head; card != nullptr; card = card->next) {
    MOVE(card);
    printNode(card);
  }
}

void releaseList(EmpNode* head) {
  while (head != nullptr) {
    // The next link is read first, since the card's memory is gone after the free.
    EmpNode* following = head->next;
    std::free(head);
    MOVE(head);
    head = following;
    MOVE(head);
  }
}
