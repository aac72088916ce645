/*
 * Scores a position by fail-soft negamax on a single board that is made and unmade in place. After
 * the table probe a node goes one of four ways: evasions when in check, quiesce with less than a
 * ply left, all moves behind a null-move try when deep, or standing pat with good captures and
 * safe checks in between. takeScore gathers the best move, its line and alpha. A child's score
 * means nothing once stopped() is true, so that is tested before the score is taken or stored.
 */
#include "search/search.h"

#include <algorithm>

#include "board/board.h"
#include "eval/evaluation.h"
#include "movegen/evasions.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"
#include "movegen/legal.h"
#include "search/control.h"
#include "search/helpers.h"
#include "search/host.h"
#include "search/iterate.h"
#include "search/history.h"
#include "search/parameters.h"
#include "search/poll.h"
#include "search/transtable.h"

Search::Search(SearchHost& host, SearchControl& steering, SearchTables& shared, bool helper)
    : control(steering), tables(shared), host_(host), helper_(helper) {
    history.reset();
}

// The destructor sits here, where helpers.h is included, because unique_ptr can only delete a
// complete SearchHelpers.
Search::~Search() = default;

// The main search gives up an iteration that a helper has completed; a helper also one that
// the main search has passed.
bool Search::watchedOvertook() const {
    // A helper on iteration 7 gives up once the main search reaches 8 or deepest() reaches 7.
    if (helper_) return std::max(watched_->mainIteration(), watched_->deepest() + 1) > iteration;
    return watched_->deepest() >= iteration;
}

void Search::store(Depth depth, Move move, Score score, Score alpha, Score beta) {
    if (transStore(board, depth, move, score, alpha, beta)) tableFills += 1;
}

void makeNullMove(Board& board) {
    // The tests that look two plies back (a recapture, standing pat) see no move and no capture.
    board.moveHistory[board.ply_] = NULL_MOVE;
    board.history[board.ply_].captured = EMPTY;
    board.history[board.ply_].savedEnPassant = board.enPassant;
    board.history[board.ply_].attackGain = 0;
    board.sideToMove_ = otherColor(board.sideToMove_);
    board.enPassant = NO_EN_PASSANT;
    board.ply_ += 1;
}

void unmakeNullMove(Board& board) {
    board.ply_ -= 1;
    board.sideToMove_ = otherColor(board.sideToMove_);
    board.enPassant = board.history[board.ply_].savedEnPassant;
}

// Takes v for move m as the node's new best if it is better, with the line below it.
inline void Search::takeScore(Score v, Move m, int p, Score& best, Move& bestMove, Score& alpha) {
    if (v > best) {
        best = v;
        bestMove = m;
        setLine(p, m);
    }
    if (best > alpha) alpha = best;
}

// Makes m, searches it and unmakes it.
inline Score Search::searchMove(Move m, Score alpha, Score beta, Depth depth, int p) {
    board.makeMove(m);
    // A move that leaves its own king attacked comes back as -32000, which cannot beat the -32000
    // that best starts from, so it never becomes bestMove.
    int v = -search(-beta, -alpha, depth, p + 1, 0);
    board.unmakeMove();
    return v;
}

// Searches the table's move first; true on a cut-off (callers check stopped() after it).
inline bool Search::hashMoveCuts(Move hashMove, Score& alpha, Score beta, Score& best, Move& bestMove, Depth depth, int p) {
    int v = searchMove(hashMove, alpha, beta, depth, p);
    if (stopped()) return false;
    takeScore(v, hashMove, p, best, bestMove, alpha);
    return best >= beta;
}

int Search::searchList(Score& alpha, Score& beta, Score& best, Move& bestMove, Depth depth, int p, Move skip, int kind) {
    Board& b = board;
    Move* list = plyMoves[p];
    int end;
    if (kind == 2) {
        end = generateSafeChecks(b, list);
    } else {
        int n = generateCaptures(b, list);
        // captureGainAt[p] is set even for kind 0, because search reads it in threatTest for the
        // quiet moves that follow.
        int good = int(orderCaptures(b, list, captureGainAt[p]) - list);
        end = kind == 1 ? good : n;
    }
    for (int i = 0; i < end; i++) {
        Move m = list[i];
        if (isMove(skip) && m == skip) continue;
        int v = searchMove(m, alpha, beta, depth, p);
        if (stopped()) return 0;
        takeScore(v, m, p, best, bestMove, alpha);
        if (best >= beta) return 1;
    }
    return 0;
}

Score Search::search(Score alpha, Score beta, Depth depth, int p, int afterNull) {
    Board& b = board;
    int best = -INFINITE_SCORE;
    Move bestMove = NO_MOVE;
    // ext is added to a move's depth: -4 spends one ply, so depth 12 leaves 8 for the child.
    int ext = -4;
    pollCounted();
    nodes += 1;
    if (p > selDepth) selDepth = p;
    pvLength[p] = 0;
    if (stopped()) return 0;
    const int s = b.sideToMove();
    if (b.inCheck(otherColor(s))) return INFINITE_SCORE;
    // Rows of plyMoves and pv end at ply 47: the deepest nodes only resolve captures.
    if (p >= MAX_SEARCH_PLY - 1) return quiesce(alpha, beta, p);
    // Table bounds and takeScore narrow the window below, but store needs the one the node was
    // entered with.
    const int origAlpha = alpha, origBeta = beta;

    Move hashMove = NO_MOVE;
    if (std::optional<TransEntry> e = transProbe(b)) {
        tableHits += 1;
        // Only an entry at least as deep may cut or narrow: a lower bound of 120 turns the window
        // 50 to 200 into 120 to 200. A shallower one can still supply the move to try first.
        if (e->depth >= depth) {
            int score = e->score;
            switch (e->bound()) {
                case BOUND_EXACT: return score;
                case BOUND_LOWER:
                    if (beta <= score) return score;
                    if (score > alpha) alpha = best = score;
                    break;
                case BOUND_UPPER:
                    if (score <= alpha) return score;
                    if (score < beta) beta = score;
                    break;
            }
        }
        if (hashMoveIsPlayable(b, e->move)) hashMove = e->move;
    }
    const bool haveHashMove = isMove(hashMove);

    if (!afterNull && recaptureTest(b, p > 0 && inCheckAt[p - 1])) ext = limits.params.capExt - 4;

    if (b.inCheck(s)) {
        inCheckAt[p] = true;
        // Depth is not tested in check, so evasions are searched even at depth 0. The limit, plies
        // 0 to 9 in iteration 5, keeps long runs of checks from being extended throughout.
        if (p < 2 * iteration) ext += limits.params.checkExt;
        int newDepth = depth + ext;
        Move* list = plyMoves[p];
        int n = 0;
        if (haveHashMove) list[n++] = hashMove;
        n += generateEvasionCaptures(b, list + n);
        n += generateEvasionQuiet(b, list + n);
        // The generators produce the table's move again, so two entries with it in front mean a
        // single evasion; the loop skips the second copy.
        if (n == 1 || (haveHashMove && n == 2)) newDepth += limits.params.forceExt;
        for (int i = 0; i < n; i++) {
            Move m = list[i];
            if (i > 0 && m == hashMove) continue;
            int v = searchMove(m, alpha, beta, newDepth, p);
            if (stopped()) return best;
            takeScore(v, m, p, best, bestMove, alpha);
            if (best >= beta) break;
        }
    } else {
        inCheckAt[p] = false;
        if (depth < 4 || p > 32) {
            int v = quiesce(alpha, beta, p);
            // Depth 3 lets the entry answer any later probe with less than one ply left, and no
            // deeper one.
            if (!stopped()) store(3, NO_MOVE, v, origAlpha, origBeta);
            return v;
        }
        const int storeDepth = depth > 0 ? depth : 0;
        if (depth > 4 * limits.params.selectiveDepth) {
            // Passing is tried only out of check and never twice running. The window is one point
            // wide, since only reaching beta matters; with nullReduct 2, depth 20 becomes 8.
            if (!afterNull && limits.params.nullReduct != 0) {
                makeNullMove(b);
                int v = -search(-beta, 1 - beta, depth - 4 * limits.params.nullReduct - 4, p + 1, 1);
                unmakeNullMove(b);
                if (stopped()) return best;
                if (v >= beta) {
                    store(storeDepth, NO_MOVE, v, origAlpha, origBeta);
                    return v;
                }
            }
            bool cut = haveHashMove && hashMoveCuts(hashMove, alpha, beta, best, bestMove, depth + ext, p);
            if (stopped()) return best;
            if (!cut) cut = searchList(alpha, beta, best, bestMove, depth + ext, p, hashMove, 0);
            if (stopped()) return best;
            if (!cut) {
                Move* list = plyMoves[p];
                int n = generateQuietMoves(b, list, history);
                // Beside other threads, a move that one of them is searching here waits until
                // the others are done: the first pass puts it back in the list's head.
                const bool defer = busyMoves_ && depth >= DEFER_DEPTH;
                // deferred never exceeds i, so putting moves back overwrites only entries already
                // read: busy moves at 2 and 5 land in slots 0 and 1.
                int deferred = 0;
                for (int pass = 0; pass < 2 && best < beta; pass++) {
                    const int end = pass == 0 ? n : deferred;
                    for (int i = 0; i < end; i++) {
                        Move m = list[i];
                        if (haveHashMove && m == hashMove) continue;
                        uint64_t busyKey = 0;
                        if (defer && pass == 0) {
                            busyKey = BusyMoves::keyOf(b.hashKey, s, m);
                            if (busyMoves_->busy(busyKey)) {
                                list[deferred++] = m;
                                continue;
                            }
                            busyMoves_->enter(busyKey);
                        }
                        b.makeMove(m);
                        int d = depth + ext;
                        // A quiet move that gives no check and meets neither test loses half a ply
                        // more: with ext -4, depth 16 gives 10 instead of 12.
                        if (!(b.inCheck(b.sideToMove()) || threatTest(b, moveTo(m), captureGainAt[p]) || defenceTest(b, moveFrom(m), moveTo(m))))
                            d -= 2;
                        int v = -search(-beta, -alpha, d, p + 1, 0);
                        b.unmakeMove();
                        // The mark comes off before the stop test, or other threads would keep
                        // deferring a move no longer being searched.
                        if (busyKey) busyMoves_->leave(busyKey);
                        if (stopped()) return best;
                        takeScore(v, m, p, best, bestMove, alpha);
                        if (best >= beta) break;
                    }
                    if (!defer) break;
                }
            }
        } else {
            if (afterNull || standPatAllowed(b)) {
                best = eval(b, handTermOn(b, limits.piecesMayArrive));
                if (best > alpha) alpha = best;
                if (best >= beta) {
                    store(storeDepth, NO_MOVE, best, origAlpha, origBeta);
                    return best;
                }
            } else {
                // This is not -INFINITE_SCORE because only some moves are tried here, so finding
                // none must not be scored as mate below.
                best = LOST_SCORE;
            }
            bool cut = haveHashMove && hashMoveCuts(hashMove, alpha, beta, best, bestMove, depth + ext, p);
            if (stopped()) return best;
            if (!cut && !searchList(alpha, beta, best, bestMove, depth + ext, p, hashMove, 1) && !stopped())
                searchList(alpha, beta, best, bestMove, depth + ext, p, hashMove, 2);
            if (stopped()) return best;
        }
    }

    if (best == -INFINITE_SCORE) {
        if (b.crazyhouse() || checkIsUnblockable(b)) best = handShortfall(b, handTermOn(b, limits.piecesMayArrive)) - MATE_SCORE + MATE_PLY;
        else best = BLOCKABLE_MATE_SCORE;
    } else if (best <= -MATE_BOUND) {
        // Only the losing side's nodes shift the score: -29990 at the mated node is 29990 for its
        // parent and becomes -29980 one ply further up.
        best += MATE_PLY;
    }
    if (stopped()) return best;
    const int storeDepth = depth > 0 ? depth : 0;
    store(storeDepth, bestMove, best, origAlpha, origBeta);
    // The board is back at this node, so an empty target square keeps ordinary captures out of the
    // history.
    if (isMove(bestMove) && b.square[moveTo(bestMove)] == EMPTY) historyUpdate(history, s, bestMove, storeDepth);
    return best;
}
