/*
 * Fills a history with its starting preferences and keeps one shared, read-only copy, built on
 * first use, for callers that have none of their own.
 */
#include "movegen/history.h"

// d3, d4, d5, d6, e3, e4, e5, e6.
constexpr Bitboard CENTRE_TARGETS = 0x0000003C3C000000ULL;

void History::reset() {
    for (int t = PAWN; t <= KING; t++)
        for (int c = 0; c < 2; c++) {
            targets[t][c][0] = CENTRE_TARGETS;
            targets[t][c][1] = 0;
            for (int sq = 0; sq < 64; sq++) count[sq][t][c][0] = count[sq][t][c][1] = 0;
        }
}

const History& History::initial() {
    static const History history = [] {
        History h;
        h.reset();
        return h;
    }();
    return history;
}
