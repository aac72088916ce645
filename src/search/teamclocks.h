// The bughouse move time, scaled from the clocks of both boards.
#pragma once

#include "board/game.h"

// Milliseconds for a bughouse move with own and opponent milliseconds on the clocks; spread,
// from 0 to 1799, keeps the moves from all taking the same time. The classic style spends a
// thirtieth of its clock scaled by the clocks' ratio; the modern style a sixtieth, cut hard when
// it is not a second ahead of either clock of the other team, and less while its partner waits
// for a piece from this board.
double bughouseMoveBudget(int spread, int own, int opponent, const TeamClocks& team, bool modern);
