// The bughouse move time, scaled from the clocks of both boards.
#pragma once

// What the partner tells of the other board, and whether it asked for quick moves.
struct TeamClocks {
    int partnerMs = -1;          // the partner's clock, -1 until it reports it
    int partnerOpponentMs = -1;  // the clock of the partner's opponent, likewise
    bool hurry = false;          // "fast" or "dead" until "slow" or "x"
};
extern TeamClocks teamClocks;

// Milliseconds for a bughouse move with own and opponent milliseconds on the clocks; spread,
// from 0 to 1799, keeps the moves from all taking the same time.
double bughouseMoveBudget(int spread, int own, int opponent, const TeamClocks& team);
