// The number list of mirrorscan: numbers as the user enters them, each new
// one pushed in front, so the first record holds the number entered last.
// Each operation is given the place where the caller keeps its link to the
// first record and changes that link there.
//
// Ownership: every record comes from the heap when its number is read and
// belongs to the list at once; release returns them all.
#pragma once

struct num_node {
  int data;
  num_node* next;  // null in the last record
};

// Reads numbers into the list until the answer 0: writes "Enter number: ",
// reads an integer and pushes it in front of *link, then writes "Do you wish
// to continue [1/0]: " and reads the answer; every answer but 0 asks for
// another number. The end of input ends the reading as the answer 0 does.
// When no memory is left for a record, writes the line "Out of memory: the
// number was not stored; input ends here." and stops reading; the number
// just read is not stored. Then writes "\n" and
// returns the count of records added, 0 when not even one was.
int create(num_node** link);

// Returns 1 when the first `count` records read the same from both ends, 0
// otherwise; count must not exceed the records in the list. Compares the
// record at index i with the one at count - 1 - i, inward, walking afresh
// from the first record for each: constant memory, time in count squared.
// Writes nothing and leaves the list unchanged.
int palin_check(const num_node* list, int count);

// Releases every record, first to last, and leaves *link null.
void release(num_node** link);
