// Position set-up from crazyhouse FEN text, and the reverse.
#pragma once

#include <string>

class Board;

// Sets the board from text such as
// "rnb1kbnr/ppp1pppp/8/8/8/2N5/RPPP1PPP/2BQKBNR[QPpp] b Kkq - 0 4" ("~" marks a promoted
// piece; the two counters are optional). Computes every summary from scratch and empties
// the move history. Returns -1 and leaves the board unchanged when the text is malformed.
int setupFromFen(Board& board, const char* text);

// The board's position as FEN text with holdings in brackets.
std::string boardToFen(const Board& board);
