// Legal-move list, check and mate tests.
#pragma once

#include "board/board.h"
#include "movegen/history.h"

// The legal moves of the side to move: captures in exchange order, quiet moves in the order
// of the history, underpromotions. bestGain, when given, gets the best capture's exchange gain.
int generateLegalMoves(Board& board, Move* list, const History& history = History::initial(),
                       int* bestGain = nullptr);
bool isLegalMove(Board& board, Move m);
// The side to move is in a check that no drop or move can block (double, contact or knight check).
bool checkIsUnblockable(const Board& board);
// The side to move is checkmated; in bughouse only when the check cannot be blocked either,
// since a partner may send a piece to block it.
bool isMated(Board& board);

// Whether a move word from the table can be made on the board: the piece stands there (or is in
// hand for a drop onto an empty square), the step is one the piece can make, no own piece or
// king is captured. A key collision must never make an impossible move.
bool hashMoveIsPlayable(const Board& board, Move m);
