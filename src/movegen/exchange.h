// Static exchange evaluation and the ordering of capture lists.
#pragma once

#include "board/board.h"

// Captures scoring at least this much are good enough to search in quiescence.
constexpr int GOOD_CAPTURE = 20;

// The material outcome, for side, of the capture move onto an occupied square when both
// sides recapture with their least valuable piece and either may stop.
int staticExchange(const Board& board, int side, Move move);
// The material outcome for the side to move of any move of it (capture, quiet move, drop,
// promotion): what it takes, less what it loses when the opponent takes back on the target
// square and both sides go on with their least valuable piece, kings last.
int exchangeValue(const Board& board, Move move);

// Sorts a terminated capture list best first (stable), sets bestGain to the best gain (0 when
// no capture gains), and returns the position just after the last good capture (the start of
// the list when there is none).
Move* orderCaptures(const Board& board, Move* list, int& bestGain);

// Sorts the first n moves with their scores, best first; equal scores keep their order.
void sortByScore(Move* moves, int* scores, int n);
