// The list of nodecount: nodes numbered in the order they were made. Each
// operation that changes the list is given the place where the caller keeps
// its link to the first node and changes that link there.
//
// Ownership: generate allocates every node, which belongs to the list from
// then on; release returns them all.
#pragma once

struct node {
  int data;    // 0 for the first node made, 1 for the next, and so on
  node* next;  // null in the last node
};

// Pushes ten new nodes onto the front of *list, holding 0 to 9 in the order
// made, so that the list then begins 9, 8, ..., 0, followed by the nodes it
// held before. When no memory is left for a node, writes the line
// "Out of memory: no room for more nodes." and stops: the nodes made so far
// stay pushed.
void generate(node** list);

// Returns the number of nodes from `list` to the end, 0 for the empty list.
// One loop, constant memory; the list is unchanged.
int length(const node* list);

// Releases every node, first to last, and leaves *list null. Does nothing
// to an empty list.
void release(node** list);
