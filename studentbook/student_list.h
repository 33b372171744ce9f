// The student list of studentbook: a singly linked list of student records,
// reached through a link to its first record (null: the empty list). There
// is no tail link and no count; whatever needs the last record or a position
// walks from the first. Records keep the order the insertions gave them, and
// ids need not be unique: every search stops at the first match from the
// front. Each operation writes its own outcome messages, most of them
// without a newline.
//
// Ownership: a record comes from the heap (malloc) in the insertion that
// creates it and belongs to the list once linked. DelNode releases the record
// it unlinks, and an insertion that cannot link its record releases it.
// The program keeps the records still in the list to its end and never
// releases them; FreeList releases a whole list, for a caller that is done
// with it. The caller keeps the first link and stores back the one each
// operation returns.
#pragma once

#include <cstddef>

// A name holds at most NameSize - 1 characters and a terminating zero.
inline constexpr std::size_t NameSize = 28;

struct StudNode {
  int Sid;
  char Name[NameSize];  // one word, the record's own copy
  int Sem;
  StudNode* next;  // null in the last record
};

// Links a new record (Name copied, cut to NameSize - 1 characters) before
// the first one, writes " Node has been inserted at Front Successfully !!"
// and returns it as the new first link. With no memory for the record,
// writes " Out of Memory !! Overflow !!!" and returns Start unchanged.
StudNode* InsFront(StudNode* Start, int Sid, const char* Name, int Sem);

// Links a new record after the last one and returns Start; on the empty
// list the record becomes the whole list and is returned. Writes
// " Node has been inserted at Back Successfully !!" only when the list was
// not empty. No memory: as InsFront.
StudNode* InsBack(StudNode* Start, int Sid, const char* Name, int Sem);

// Links a new record so that it stands at position Pos, counted from 1, and
// returns the new first link. Pos 1 inserts at the front and writes
// nothing; Pos 2 up to the number of records inserts before the record now
// there and writes " Node has been inserted at given Position  Successfully !!".
// Any other position (0, negative, one past the last record or beyond, or
// anything but 1 on the empty list) writes " Invalid Position !!!",
// releases the new record and returns Start unchanged. No memory: as
// InsFront, whatever Pos is.
StudNode* InsPos(StudNode* Start, int Sid, const char* Name, int Sem, int Pos);

// Unlinks and releases the first record from the front whose Sid equals
// Sid, writing nothing, and returns the new first link. Writes
// " Underflow!!!" on the empty list (returns null) and
// " Invalid Student Id !!!" when no record holds Sid (returns Start).
StudNode* DelNode(StudNode* Start, int Sid);

// Finds the first record from the front whose Sid equals Sid, writes
// " Node with Student Id <Sid> found inthe List !" and the line
// " Read the New Id,Name and Sem forthe Student", then reads an integer, a
// word (cut to NameSize - 1 characters) and an integer from standard input
// straight into that record's Sid, Name and Sem. The record keeps its place,
// and its new id may equal another record's. Writes " Empty List !!" on the
// empty list and " Invalid Student Id !!!" when no record holds Sid.
// Returns Start in every case. When the input ends during the read, the
// fields read before the end are stored, the others keep their values, and
// *Ended (when given) is set to true; otherwise *Ended is set to false.
StudNode* SrchUpdate(StudNode* Start, int Sid, bool* Ended = nullptr);

// Writes "Start->", then "[Sid,Name,Sem]->" for each record, first to last,
// then the line "Null"; on the empty list, the line "Empty List".
void Display(const StudNode* Start);

// Releases every record of the list. Writes nothing.
void FreeList(StudNode* Start);
