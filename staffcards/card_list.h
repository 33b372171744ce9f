// The employee card list of staffcards: a singly linked list of cards, each
// an employee number, a name and a designation, reached through a link to
// its first card (null: the empty list). Cards are pushed in front, so the
// list runs from the newest card to the oldest. Numbers need not be unique:
// search and deleteNode stop at the first match from the front, which is the
// newest card with that number. The caller keeps the first link and stores
// back the one that insert and deleteNode return.
//
// Ownership: insert allocates each card from the heap (malloc); once it
// returns, the card belongs to the list. deleteNode releases the card it
// unlinks. The program keeps the cards still in the list to its end and
// never releases them; releaseList releases a whole list, for a caller
// that is done with it.
#pragma once

#include <cstddef>

// A name holds at most nameSize - 1 characters and a terminating zero, and
// so does a designation with designationSize.
inline constexpr std::size_t nameSize = 30;
inline constexpr std::size_t designationSize = 30;

struct EmpNode {
  int empNo;
  char name[nameSize];
  char designation[designationSize];
  EmpNode* next;  // null in the last card
};

// Pushes a new card in front of `head` (null: the empty list) and returns
// it as the new first card. The texts are copied, each cut to fit its field,
// so the caller's buffers may be reused at once. Writes nothing; when no
// memory is left for the card, writes the line "\n Allocation failed " and
// ends the process with status 2, the list untouched.
EmpNode* insert(EmpNode* head, int empNo, const char* name, const char* designation);

// Writes one card (never null): a line with the heading, the number, name
// and designation lines, and a rule of 37 hyphens on a line of its own.
void printNode(const EmpNode* card);

// Unlinks the first card, from the front, whose number is `empNo`, writes
// "\n Node deleted:" and the card, releases it, and returns the first card
// of what is left (null when that was the only card). When no card holds
// `empNo` (or the list is empty), writes
// "\n Employee Number %d not found " and returns `head` unchanged.
EmpNode* deleteNode(EmpNode* head, int empNo);

// Writes "\n Key found:" and the first card, from the front, whose number
// is `empNo`; when no card holds it (or the list is empty), writes
// "\n Employee Number %d not found ". The list is not changed.
void search(const EmpNode* head, int empNo);

// Writes every card, first to last, with nothing before, between or after
// them; nothing for the empty list.
void display(const EmpNode* head);

// Releases every card from `head` on. Writes nothing.
void releaseList(EmpNode* head);
