// The moves of a list operation as a session shows them (--show=moves on
// the terminal, --record=moves in the page), read back and checked against
// moves a test writes by hand: each the statement as the program's file has
// it and where each name its mark gives points.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogue.h"

namespace support {

// A move: the line of its statement, the statement, and where each name
// points, as the terminal writes it in ASCII ("prev -> Al  stop -> Cy",
// "ptr -> Bo (released)"). A line the terminal writes for the moves a long
// walk leaves out is a move of line 0 whose `where` is that line.
struct Move {
  int line = 0;
  std::string code;
  std::string where;
};

// The lines of a file of the source tree, `path` from its top
// ("namebook/name_list.cpp"); none when it cannot be read.
std::vector<std::string> sourceLines(const std::string& path);

// The move of `statement`, a line of `source` as it stands there without
// its indent: the first such line at or after the first line that holds
// `after`, so that a statement written in several places is found in the
// one meant: `after` is a function's head ("void insertnode("), or a line
// before the statement within it. Line 0, which no move has, when there is
// none (the test then fails).
Move moveOf(const std::vector<std::string>& source, const std::string& after,
            const std::string& statement, std::string where);

// The statements of one file of the source tree, `path` from its top, and
// the move of each: `at(after, statement, where)` is moveOf over its lines.
struct MovesIn {
  explicit MovesIn(const std::string& path);
  Move operator()(const std::string& after, const std::string& statement, std::string where) const;
  // The moves of a walk of `cursor` over the nodes `names`, in the function
  // that `after` finds: `first`, the statement that sets it, at the first
  // node, and `next`, the one that moves it on, at each after it (a for
  // loop's head is both), each where "cursor -> name".
  std::vector<Move> walk(const std::string& after, const std::string& first,
                         const std::string& next, const std::string& cursor,
                         const std::vector<std::string>& names) const;
  std::vector<std::string> lines;
};

// The moves of `parts`, one after another: a step's moves written as the
// walks and writes it is made of.
std::vector<Move> joined(std::initializer_list<std::vector<Move>> parts);

// The moves the terminal shows under step `step`'s first line, in order.
std::vector<Move> movesOnTerminal(const std::string& terminal, std::size_t step);

// Every move of one step, in order, and the operation its caption names
// ("insertnode()").
struct StepMoves {
  std::size_t step;
  std::string operation;
  std::vector<Move> moves;
};

// Runs `run` with --show=moves (in ASCII without colour) and again with
// --record=moves, and checks that the session has exactly the steps of
// `steps` (numbered from 1 on, in order), each with its caption and its
// moves: on the terminal, the first and last three of a walk of more than
// seven and the count of those between, each line's code cut to fit at
// most; in the page, the same moves as <li> items, each code whole and the
// names of its cursors, and every move in the step's data, its line, where
// its names point and the names.
void expectMoves(const dialogue::Run& run, const std::vector<StepMoves>& steps);

}  // namespace support
