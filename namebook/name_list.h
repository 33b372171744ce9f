// The name list of namebook: a singly linked list of names with ids, reached
// through the two program-wide links head and end. add keeps the order of
// entry; insertnode keeps a list built by it alone in ascending byte order.
// Names are compared byte for byte as unsigned values (strcmp): exact and
// case-sensitive, every upper-case letter before every lower-case one.
//
// Ownership: initnode allocates a zero-filled node; once add or insertnode
// links it, the list owns it. deletenode releases one node, deletelist all
// of them.
#pragma once

#include <cstddef>

// A name holds at most namecapacity - 1 characters and a zero.
inline constexpr std::size_t namecapacity = 20;

struct namenode {
  char name[namecapacity];
  int id;          // never compared: names and ids need not be unique
  namenode* next;  // null in the last node
};

// head and end are both null (empty list) or both set; following next from
// head ends at end, whose next is null. Both are null at program start.
extern namenode* head;
extern namenode* end;

// Returns a new unlinked node holding a copy of `name` (cut to
// namecapacity - 1 characters) and `id`, its next null. Returns null when no
// memory is left; nothing is allocated then.
namenode* initnode(const char* name, int id);

// Writes "Name ->%s\n" with the node's name, then "ID   ->%d\n" with its id.
void printnode(const namenode* ptr);

// Writes every node from `ptr` to the last as printnode does, and nothing
// else; a null `ptr` writes nothing.
void printlist(const namenode* ptr);

// Links an unlinked node (never null) after the last node; it becomes end,
// and head too when the list was empty. Writes nothing.
void add(namenode* newnode);

// Links an unlinked node (never null) before the first node, counting from
// head, whose name is not smaller than its own; so it goes in front of equal
// names, and last (becoming end) when every name is smaller. Writes nothing.
void insertnode(namenode* newnode);

// Returns the first node from `ptr` on whose name equals `name` byte for
// byte, or null when none does (at once for a null `ptr`).
namenode* searchname(namenode* ptr, const char* name);

// Unlinks a node that is in the list and releases it, moving head or end
// when it was the first or the last node. Writes nothing.
void deletenode(namenode* ptr);

// Releases every node from `ptr` (the caller passes head) to the last and
// leaves head and end null. Does nothing on the empty list. Writes nothing.
void deletelist(namenode* ptr);
