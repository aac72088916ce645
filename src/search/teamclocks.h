// The bughouse move time, scaled from the clocks of both boards.
#pragma once

#include "board/game.h"

// Milliseconds for a bughouse move with own and opponent milliseconds on the clocks; spread,
// from 0 to 1799, keeps the moves from all taking the same time. The modern style spends
// less while its partner waits for a piece from this board.
double bughouseMoveBudget(int spread, int own, int opponent, const TeamClocks& team, bool modern);
