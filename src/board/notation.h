// Moves as text: the coordinate notation the engine writes, and the forms it reads.
#pragma once

#include <cstddef>
#include <string>

#include "board/types.h"

class Board;

// Room for the longest move text (e7e8Q) and its terminating zero.
constexpr int MOVE_TEXT_SIZE = 6;

// e2e4, e7e8Q, N@f3; empty for a word whose squares are off the board.
void moveToTextAt(Move m, char* buffer);
template <size_t N>
void moveToText(Move m, char (&buffer)[N]) {
    static_assert(N >= MOVE_TEXT_SIZE, "move text buffer too small");
    moveToTextAt(m, buffer);
}
std::string moveText(Move m);

// Castling in its several spellings, drops (N@f3) and coordinate moves (e7e8Q, e7e8=Q),
// taking the moving piece from the board; the word is not checked for legality.
// A word with bit 23 set when the text is in none of these forms.
Move parseCoordinates(const Board& board, const char* text);
