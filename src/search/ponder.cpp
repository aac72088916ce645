/*
 * Searches the opponent's replies by iterative deepening without a time limit, until
 * control.stopSearch is set or the iterations run out. Each finished iteration's scores order the
 * replies for the next.
 */
#include "board/board.h"
#include "board/clock.h"
#include "movegen/exchange.h"
#include "movegen/legal.h"
#include "search/control.h"
#include "search/iterate.h"
#include "search/search.h"

PonderEnd Search::ponder(const SearchLimits& ponderLimits) {
    Board& b = board;
    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE] = {};
    limits = ponderLimits;
    limits.pondering = true;
    const int n = beginRoot(moves);
    // Nothing to ponder on when the opponent cannot move.
    if (n == 0) return PonderEnd::NO_REPLIES;
    control.pondering = 1;
    iteration = 1;
    timeManager.setUnlimited(NO_TIME_LIMIT);
    startHelpers();
    int shift = 0;
    while (!control.stopSearch && iteration < MAX_ITERATIONS) {
        if (iteration > 5) {
            reporter_->pondering(moves[0], scores[0], iteration, iteration + shift / 4);
        }
        // Cleared only after the report, which takes the shallowest depth from the last
        // iteration's shift.
        shift = 0;
        // scores[i - 1] is already this iteration's, scores[i] still the last one's. Drops add up:
        // steady scores 200, 100, 0 give shifts 0, -4, -8.
        for (int i = 0; i < n && !control.stopSearch; i++) {
            // A reply well below the one before it is searched a ply shallower, and so is the rest.
            if (i > 0 && iteration > 3 && scores[i - 1] > scores[i] + 80) shift -= 4;
            b.makeMove(moves[i]);
            int v = -searchNode(-INFINITE_SCORE, INFINITE_SCORE, depthTable[iteration - 1] + shift, 1, 1);
            b.unmakeMove();
            // A stopped search returns no real score, so the previous iteration's stays.
            if (!control.stopSearch) scores[i] = v;
        }
        if (control.stopSearch) break;
        sortByScore(moves, scores, n);
        iteration += 1;
    }
    stopHelpers();
    control.pondering = 0;
    return iteration >= MAX_ITERATIONS ? PonderEnd::EVERY_DEPTH : PonderEnd::STOPPED;
}
