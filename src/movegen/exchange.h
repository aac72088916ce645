// Static exchange evaluation and the ordering of capture lists.
#pragma once

#include "board/board.h"

// Captures scoring at least this much are good enough to search in quiescence.
constexpr int GOOD_CAPTURE = 20;

// The material outcome, for side, of the capture move onto an occupied square when both
// sides recapture with their least valuable piece and either may stop.
int staticExchange(const Board& board, int side, Move move);

// Sorts a terminated capture list best first (stable), records the best gain in
// plyCaptureGain at the board's ply, and returns the position just after the last good
// capture (the start of the list when there is none).
Move* orderCaptures(Board& board, Move* list);
