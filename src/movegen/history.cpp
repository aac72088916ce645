#include "movegen/history.h"

uint64_t historyCount[64][7][2][2];
Bitboard historyTargets[7][2][2];

// d3, d4, d5, d6, e3, e4, e5, e6.
constexpr Bitboard CENTRE_TARGETS = 0x0000003C3C000000ULL;

void resetHistory() {
    for (int t = PAWN; t <= KING; t++)
        for (int c = 0; c < 2; c++) {
            historyTargets[t][c][0] = CENTRE_TARGETS;
            historyTargets[t][c][1] = 0;
            for (int sq = 0; sq < 64; sq++) historyCount[sq][t][c][0] = historyCount[sq][t][c][1] = 0;
        }
}
