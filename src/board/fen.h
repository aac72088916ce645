// Position set-up from crazyhouse FEN text, and the reverse.
#pragma once

#include <string>

#include "board/types.h"

class Board;

// Sets the board from text such as
// "rnb1kbnr/ppp1pppp/8/8/8/2N5/RPPP1PPP/2BQKBNR[QPpp] b Kkq - 0 4" ("~" marks a promoted
// piece; the two counters are optional). Computes every summary from scratch and empties
// the move history. Returns -1 and leaves the board unchanged when the text is malformed.
int setupFromFen(Board& board, const char* text);

// The board's position as FEN text with holdings in brackets.
std::string boardToFen(const Board& board);
// The first field of FEN and the holdings after it: pieces[sq] is a piece type or EMPTY and
// colors[sq] its colour, a promoted piece gets "~"; the hands follow in brackets, White's
// then Black's, queen first, as in "rnbqkbnr/.../RNBQKBNR[QPp]".
std::string placementToFen(const int pieces[64], const int colors[64], Bitboard promoted, const int hand[2][7]);
