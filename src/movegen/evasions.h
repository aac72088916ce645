// Answers to a check: the evasion generators are Board members (board.h); this unit holds
// the pin test they share.
#pragma once

#include "board/board.h"

// True when the piece of colour c and type t on sq shields c's king on k from an enemy
// slider; only the occupancy is touched for a moment.
bool isPinnedAgainst(Board& b, int c, int t, int sq, int k);
