// The traced list of tracechain: a singly linked list of integers reached
// through two program-wide links, head to the first node and curr to the
// last. Each operation first writes a message saying what it is about to do,
// and only then does it; outcomes are reported by results alone.
//
// Ownership: a node is allocated by the operation that adds it and belongs
// to the list from then on; delete_from_list releases the node it removes.
// No operation releases the whole list.
#pragma once

struct list_node {
  int val;
  list_node* next;  // null in the last node
};

// Both null (empty list) or both set; following next from head ends at
// curr, whose next is null. Values need not be unique.
extern list_node* head;
extern list_node* curr;

// Writes "\n creating list with headnode as [val]\n", then makes a one-node
// list of val: head and curr both become the new node, which is returned.
// For the empty list only (add_to_list calls it then); a list held before
// would be lost. When no memory is left, writes the line
// "\n Node creation failed " and returns null; head and curr are unchanged.
list_node* create_list(int val);

// Adds a node holding val after curr when at_end is true, before head when
// it is false, and returns it. Writes "\n Adding node to end of list with
// value [val]\n" or "... beginning of list ..." first; on the empty list it
// makes the list through create_list instead, writing only that message.
// When no memory is left, writes the line "\n Node creation failed " and
// returns null; the list is unchanged.
list_node* add_to_list(int val, bool at_end);

// Writes "\n Searching the list for value [val] \n", then returns the first
// node from head holding val, or null. On a match, *prev_out (when prev_out
// is not null) receives the node before it, null for the first node; when
// nothing matches, *prev_out is left untouched. The list is unchanged.
list_node* search_in_list(int val, list_node** prev_out);

// Writes "\n Deleting value [val] from list\n", searches as search_in_list
// does (writing its message too), then unlinks the first node holding val
// and releases it, moving head and curr as needed: removing the only node
// leaves both null. Returns 0, or -1 when no node holds val and the list is
// unchanged.
int delete_from_list(int val);

// Writes the line "\n -------Printing list Start------- ", then
// "\n [val] \n" for every node from head to curr, then the line
// "\n -------Printing list End------- ".
void print_list();
