#include "search/poll.h"

#include "search/transtable.h"

void Search::lookAtFlags() {
    if (helper_) return;
    const bool nodesSpent = limits.nodeLimit > 0 && total(&Search::nodes) >= limits.nodeLimit;
    // Spent, the search ends itself as it does between iterations; a sitting one goes on unless
    // whoever runs it finds that the clocks end the sitting.
    if (nodesSpent || timeManager.expired(limits.game.moveStartTime)) {
        if (control.sitting)
            control.timeUp = 1;
        else
            control.stopSearch = 1;
    }
    reporter_->looked(statusReport());
    if (control.asked.status.exchange(0)) reporter_->statusAsked(statusReport());
    if (control.asked.ponderHit.exchange(0)) takeMoveTime(control.asked.ponderMoveTime, control.asked.ponderStartMs);
    if (!control.ownThread) host_.check();
}

StatusReport Search::statusReport() const {
    const Move move = rootMoveIndex < rootMoves ? plyMoves[0][rootMoveIndex] : NO_MOVE;
    return {startTime, total(&Search::nodes), iteration, rootMoveIndex, rootMoves,
            move, ttFillPercent(total(&Search::tableFills))};
}

void Search::takeMoveTime(int moveTimeMs, double startMs) {
    limits.moveTime = moveTimeMs;
    limits.game.moveStartTime = startMs;
    computeMoveBudget();
}
