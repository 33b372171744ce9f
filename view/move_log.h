// The moves of the list operations between two steps (moves.h), as the
// marks note them, and what the steps make of them: each move's line and
// the nodes its names point at, named by their first field.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "history.h"
#include "moves.h"
#include "snapshot.h"

namespace listview::moves {

// Starts taking the moves: a consumer asks for them.
void start();

// Whether memory ran out for the moves taken: the view is to be switched
// off.
[[nodiscard]] bool ranOut();

// Noted by the program's heap calls while moves are taken, so that a move
// knows the nodes made and released before it.
void noteMade(Address block);
void noteReleased(Address block);

// The first fields of the nodes the moves since the last step name that
// `history` (not yet brought up to this step) knows, for the nodes the step
// will take out of the list.
std::unordered_map<Address, std::string> labelsBefore(const History& history);

// Puts the moves since the last step into `snapshot`, just taken of `list`
// with `history`, and forgets them. `before` is what labelsBefore gave.
void resolve(Snapshot& snapshot, History& history,
             const std::unordered_map<Address, std::string>& before);

// Forgets every move and stops taking them.
void forget();

}  // namespace listview::moves
