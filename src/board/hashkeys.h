// Zobrist key tables for the position's hash key.
#pragma once

#include <cstdint>

extern uint64_t pieceKey[2][7][64];
// Levels 0 to 16 are drawn; the levels above stay zero, so that a hand grown past 16 by
// crazyhouse captures never indexes outside the table.
constexpr int HAND_KEY_LEVELS = 128;
extern uint64_t handKey[2][7][HAND_KEY_LEVELS];
extern uint64_t epKey[66];
extern uint64_t castleKey[2][2];

// Fills the tables from the fixed seed, then re-seeds the generator from the calendar time.
void generateKeys();

class Board;
// Sets board.hashKey from scratch, as at the start position.
void computeHash(Board& board);
