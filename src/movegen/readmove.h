// Moves as a user types them, resolved against the legal moves.
#pragma once

#include "board/types.h"

class Board;

// parseCoordinates, else standard algebraic notation resolved against the legal moves;
// a word with bit 23 set when the text names no move.
Move parseMove(Board& board, const char* text);
