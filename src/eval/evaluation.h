// Static evaluation: material, square tables, board control, king danger scaled by the
// opponent's hand, and the bughouse hand term.
#pragma once

#include <cstddef>

class Board;

// Static scores stay strictly inside the mate range.
constexpr int EVAL_LIMIT = 19999;

// The score for the side to move, clamped to [-EVAL_LIMIT, EVAL_LIMIT]; handTerm switches the
// bughouse hand term on (the pieces a side lacks while more may come from the partners' board).
int eval(const Board& board, bool handTerm);
// bcFactor times White's surplus of attacks on the files c to g.
int boardControl(const Board& board);
// Material value of the pieces that colour holds in hand.
int handValue(const Board& board, int colour);
// Multiplier of the enemy king danger: grows with the hand, 2 to 12.
int handFactor(const Board& board, int colour);
// Danger to that colour's king, 0 or more, already times nkFactor.
int kingDanger(const Board& board, int colour);
// With the hand term on: the value of the rook, knight and pawn kinds a side lacks in hand,
// from White's point of view; 0 otherwise.
int missingHandPieces(const Board& board, bool handTerm);
// With the hand term on: what the side not to move lacks in hand of those kinds; 0 otherwise.
int handShortfall(const Board& board, bool handTerm);
// Writes "#" for a mated position, otherwise the terms from the engine's colour's point of
// view; returns the length written. The board is left as it was.
int evalBreakdown(Board& board, int engineColor, char* text, std::size_t size);

// Rebuilds the square tables with the current deFactor and brings the game board's
// positional sum in line with them.
void applyDeFactor(Board& game);
// The positional sum of the board recomputed from the square tables.
int positionalFromScratch(const Board& board);
