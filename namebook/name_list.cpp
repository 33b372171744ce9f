/*
 * Keeps a singly linked list behind the shared links head and end. Nodes come from initnode, are
 * linked by add or insertnode, and are freed by deletenode or deletelist. Each change updates both
 * links where needed, since add reaches the last node through end without a walk.
 */
#include "name_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

namenode* head = nullptr;
namenode* end = nullptr;

namenode* initnode(const char* name, int id) {
  // The zero fill leaves next null until the node is linked.
  auto* ptr = static_cast<namenode*>(std::calloc(1, sizeof(namenode)));
  MOVE(ptr);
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
  MOVE(ptr);
  while (ptr != nullptr) {
    printnode(ptr);
    ptr = ptr->next;
    MOVE(ptr);
  }
}

void add(namenode* newnode) {
  if (head == nullptr) {
    head = newnode;
    MOVE(head);
  } else {
    end->next = newnode;
    MOVE(end->next);
  }
  end = newnode;
  MOVE(end);
  newnode->next = nullptr;
  MOVE(newnode->next);
}

void insertnode(namenode* newnode) {
  // One walk, keeping the node before the one it stops at: the first node,
  // counting from head, whose name is not smaller (null when every name is).
  namenode* prev = nullptr;
  namenode* stop = head;
  MOVE(prev, stop);
  // Stopping at the first name not smaller puts "b" between "a" and "c", and a second "b" before
  // the first.
  while (stop != nullptr && std::strcmp(stop->name, newnode->name) < 0) {
    prev = stop;
    stop = stop->next;
    MOVE(prev, stop);
  }
  newnode->next = stop;
  MOVE(newnode->next);
  if (prev == nullptr) {
    head = newnode;
    MOVE(head);
  } else {
    prev->next = newnode;
    MOVE(prev->next);
  }
  if (stop == nullptr) {
    end = newnode;
    MOVE(end);
  }
}

namenode* searchname(namenode* ptr, const char* name) {
  MOVE(ptr);
  while (ptr != nullptr && std::strcmp(ptr->name, name) != 0) {
    ptr = ptr->next;
    MOVE(ptr);
  }
  return ptr;
}

void deletenode(namenode* ptr) {
  if (ptr == head) {
    head = ptr->next;
    MOVE(head);
    if (ptr == end) {
      end = nullptr;
      MOVE(end);
    }
  } else {
    namenode* prev = head;
    MOVE(prev);
    // There is no test for null: the node must be in the list, or the walk runs off its end.
    while (prev->next != ptr) {
      prev = prev->next;
      MOVE(prev);
    }
    prev->next = ptr->next;
    MOVE(prev->next);
    if (ptr == end) {
      end = prev;
      MOVE(end);
    }
  }
  std::free(ptr);
  MOVE(ptr);
}

void deletelist(namenode* ptr) {
  if (head == nullptr) {
    return;
  }
  // Both links are cleared before any node is freed, so neither is left pointing at released
  // memory.
  head = nullptr;
  MOVE(head);
  end = nullptr;
  MOVE(end);
  while (ptr != nullptr) {
    // Read before the free, since the node's next is gone afterwards.
    namenode* following = ptr->next;
    std::free(ptr);
    MOVE(ptr);
    ptr = following;
    MOVE(ptr);
  }
}
