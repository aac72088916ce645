/*
 * Resolves captures past the main search's horizon: each node stands pat on its static score, then
 * plays the captures orderCaptures keeps until one reaches beta, each child using the next row of
 * plyMoves.
 */
#include "board/board.h"
#include "eval/evaluation.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"
#include "search/control.h"
#include "search/search.h"

Score Search::quiesce(Score alpha, Score beta, int p) {
    Board& b = board;
    if (stopped()) return eval(b, handTermOn(b, limits.piecesMayArrive));
    // The last move left its own king attacked, so the caller's negation gives it -32000, which
    // beats no other score.
    if (b.inCheck(b.opponent())) return INFINITE_SCORE;
    // The last row is the deepest one, and the board's history must take one more move.
    if (p >= SEARCH_PLIES || b.historyRoom() < 1) return eval(b, handTermOn(b, limits.piecesMayArrive));
    Move* list = plyMoves[p];
    if (generateCaptures(b, list) == 0) return eval(b, handTermOn(b, limits.piecesMayArrive));
    quiesceNodes++;
    if (p > selDepth) selDepth = p;
    int best = eval(b, handTermOn(b, limits.piecesMayArrive));
    int gain;
    const Move* end = orderCaptures(b, list, gain);
    for (const Move* m = list; m < end && best < beta; m++) {
        if (best > alpha) alpha = best;
        b.makeMove(*m);
        const int v = -quiesce(-beta, -alpha, p + 1);
        b.unmakeMove();
        if (v > best) best = v;
    }
    return best;
}
