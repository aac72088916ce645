// Answers to a check: captures of the checker and king captures, then blocks and king steps.
#pragma once

#include "board/board.h"

// True when the piece of colour c and type t on sq shields c's king on k from an enemy
// slider; only the occupancy is touched for a moment.
bool isPinnedAgainst(Board& b, int c, int t, int sq, int k);

// The evasions of the side to move, which is in check; terminated lists, as the generators.
int generateEvasionCaptures(Board& board, Move* list);
int generateEvasionQuiet(Board& board, Move* list);
