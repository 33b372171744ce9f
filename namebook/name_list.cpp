/*
 * Keeps one program-wide list in two links: appending reaches the last node through end without a
 * walk, while ordered insertion, search and deletion go node by node. Functions that link or
 * unlink settle head and end before returning, because add trusts end as soon as head is set.
 */
#include "name_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

namenode* head = nullptr;
namenode* end = nullptr;

namenode* initnode(const char* name, int id) {
  auto* ptr = static_cast<namenode*>(std::calloc(1, sizeof(namenode)));
  if (ptr == nullptr) {
    return nullptr;
  }
  console::copyText(ptr->name, sizeof ptr->name, name);
  ptr->id = id;
  return ptr;
}

void printnode(const namenode* ptr) {
  std::printf("Name ->%s\n", ptr->name);
  std::printf("ID   ->%d\n", ptr->id);
}

void printlist(const namenode* ptr) {
  while (ptr != nullptr) {
    printnode(ptr);
    ptr = ptr->next;
  }
}

void add(namenode* newnode) {
  if (head == nullptr) {
    head = newnode;
  } else {
    end->next = newnode;
  }
  end = newnode;
  newnode->next = nullptr;
}

void insertnode(namenode* newnode) {
  // One walk, keeping the node before the one it stops at: the first node,
  // counting from head, whose name is not smaller (null when every name is).
  namenode* prev = nullptr;
  namenode* stop = head;
  // With Ann and Cid in the list, a new Bob stops the walk at Cid with prev at Ann, and is linked
  // between them.
  while (stop != nullptr && std::strcmp(stop->name, newnode->name) < 0) {
    prev = stop;
    stop = stop->next;
  }
  newnode->next = stop;
  if (prev == nullptr) {
    head = newnode;
  } else {
    prev->next = newnode;
  }
  if (stop == nullptr) {
    end = newnode;
  }
}

namenode* searchname(namenode* ptr, const char* name) {
  while (ptr != nullptr && std::strcmp(ptr->name, name) != 0) {
    ptr = ptr->next;
  }
  return ptr;
}

void deletenode(namenode* ptr) {
  if (ptr == head) {
    head = ptr->next;
    if (ptr == end) {
      end = nullptr;
    }
  } else {
    // Nodes have no link back, so the predecessor is found by walking; ptr must be in the list for
    // this loop to end properly.
    namenode* prev = head;
    while (prev->next != ptr) {
      prev = prev->next;
    }
    prev->next = ptr->next;
    if (ptr == end) {
      end = prev;
    }
  }
  std::free(ptr);
}

void deletelist(namenode* ptr) {
  if (head == nullptr) {
    return;
  }
  head = nullptr;
  end = nullptr;
  while (ptr != nullptr) {
    // Read before the free, since the node's link is gone afterwards.
    namenode* following = ptr->next;
    std::free(ptr);
    ptr = following;
  }
}
