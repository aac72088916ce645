// The history update and decay, and the tactical tests that decide extensions, reductions
// and standing pat. The tests read only the board's incremental data.
#pragma once

#include "board/types.h"
#include "movegen/history.h"

class Board;

// Records a quiet best move of colour c (the move already unmade), weighted by the node's
// depth in quarter plies; a target that is not yet preferred pushes out the first weaker
// member of the colour's pool.
void historyUpdate(History& history, int c, Move move, int depth);
// Divides every count by 5 after a move decision; the target sets stay.
void decayHistory(History& history);

// The last move recaptured on the square of the move before and deserves an extension;
// moverWasInCheck tells whether the side that made it was in check before it.
bool recaptureTest(const Board& board, bool moverWasInCheck);
// A selective node may stand pat unless the last move recaptured and won 50 or more beyond
// what the capture before it took.
bool standPatAllowed(const Board& board);
// Called right after a quiet move to `to`: it captured, or it newly attacks something worth
// taking from a square that is not lost. captureGainBefore: the best capture gain of the
// position the move was made from.
bool threatTest(const Board& board, int to, int captureGainBefore);
// Called right after a quiet move from `from` to `to`: it saved the attacked piece, or it
// newly defends a piece that the opponent's last move attacked.
bool defenceTest(const Board& board, int from, int to);
