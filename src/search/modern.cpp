// The modern style's node search and quiescence: principal variation search over a staged
// move picker, with late-move reductions, null move, reverse futility and shallow pruning of
// quiet moves and drops. Depths are in quarter plies, as everywhere in the search.
#include <algorithm>
#include <array>
#include <cmath>

#include "board/board.h"
#include "eval/evaluation.h"
#include "eval/modern.h"
#include "movegen/exchange.h"
#include "movegen/legal.h"
#include "movegen/movepicker.h"
#include "search/control.h"
#include "search/helpers.h"
#include "search/poll.h"
#include "search/search.h"
#include "search/teamclocks.h"
#include "search/transtable.h"

namespace {

constexpr Depth PLY = 4;

// Quiet moves searched at a shallow node before the rest are pruned.
int moveCountLimit(int base, int plies, bool improving) { return (base + plies * plies) / (improving ? 1 : 2); }

// The history bonus of a move that cut off at this depth.
int historyBonus(Depth depth) {
    const int d = depth / PLY;
    return std::min(16 * d * d + 64 * d, 2000);
}

// Whether the move attacks the enemy king from its target square (discovered checks aside).
bool givesDirectCheck(const Board& b, const CheckSquares& checking, Move m) {
    const int piece = movePromotion(m) ? movePromotion(m) : movePiece(m);
    return piece != KING && ((checking.of[piece] >> moveTo(m)) & 1);
}

// Whether the side has something besides pawns and king, on the board or in hand: where it
// has not, a null move may miss a zugzwang.
bool hasPieces(const Board& b, int s) {
    const Bitboard own = b.colorBB[s] & ~(b.pieceBB[PAWN] | b.pieceBB[KING]);
    return own != 0 || b.hand[s][KNIGHT] + b.hand[s][BISHOP] + b.hand[s][ROOK] + b.hand[s][QUEEN] > 0;
}

// The correction slot of the position: its pawns of either colour.
int pawnSlot(const Board& b) {
    const uint64_t white = b.pieceBB[PAWN] & b.colorBB[WHITE], black = b.pieceBB[PAWN] & b.colorBB[BLACK];
    const uint64_t h = white * 0x9E3779B97F4A7C15ULL ^ (black + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    return int(h >> 50) & (MoveHistory::CORRECTION_SLOTS - 1);
}

// The hand correction slot of the position: the pieces in either hand.
int handSlot(const Board& b) {
    uint64_t h = 0;
    for (int c = 0; c < 2; c++)
        for (int t = PAWN; t <= QUEEN; t++) h = h * 17 + uint64_t(std::min(b.hand[c][t], 15));
    return int((h * 0x9E3779B97F4A7C15ULL) >> 50) & (MoveHistory::CORRECTION_SLOTS - 1);
}

}  // namespace

void Search::resetPlies() {
    // Late-move reductions in quarter plies by depth in plies and move number.
    if (reductionsDivisor_ != limits.params.lmrDivisor) {
        reductionsDivisor_ = limits.params.lmrDivisor;
        const double divisor = std::max(1, limits.params.lmrDivisor) / 100.0;
        for (int d = 0; d < 64; d++)
            for (int m = 0; m < 64; m++)
                reductions_[d][m] = d && m ? int8_t(std::min(127L, std::lround(PLY * std::log(d) * std::log(m) / divisor))) : 0;
    }
    for (Ply& ply : plies_) ply = Ply();
    plyAt(-1)->staticEval = plyAt(-2)->staticEval = NO_EVAL;
    nullPly_ = -1;
}

// Aspiration: from the fifth iteration on, a window around the last score, widened on the side
// it fails until the score falls inside.
Score Search::modernFirstRootMove(Move move, Depth depth, Score prev, int learned) {
    plyAt(0)->move = move;
    const Depth d = depth - PLY;
    Score delta = std::max(10, limits.params.aspirationWindow);
    Score alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    if (iteration >= 5 && std::abs(prev) < MATE_BOUND) {
        alpha = std::max(prev - delta, -INFINITE_SCORE);
        beta = std::min(prev + delta, +INFINITE_SCORE);
    }
    for (;;) {
        const Score v = learned - modernSearch(learned - beta, learned - alpha, d, 1, false);
        if (stopped()) return 0;
        if (v <= alpha && alpha > -INFINITE_SCORE) alpha = std::max(v - delta, -INFINITE_SCORE);
        else if (v >= beta && beta < INFINITE_SCORE) beta = std::min(v + delta, +INFINITE_SCORE);
        else return v;
        delta *= 2;
        if (delta > 1000) alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    }
}

// A null window at the best score so far; a move that beats it is searched again in full.
Score Search::modernOtherRootMove(Move move, Depth depth, Score best, int learned) {
    plyAt(0)->move = move;
    const Depth d = depth - PLY;
    Score v = learned - modernSearch(learned - best - 1, learned - best, d, 1, true);
    if (!stopped() && v > best) v = learned - modernSearch(-INFINITE_SCORE, learned - best, d, 1, false);
    return v;
}

Score Search::modernEval() { return evalModern(board, handTermOn(board, limits.piecesMayArrive)); }

std::array<int32_t*, 2> Search::corrections() {
    const int s = board.sideToMove();
    return {&moveHistory.correction[s][pawnSlot(board)], &moveHistory.handCorrection[s][handSlot(board)]};
}

Score Search::correctedEval() {
    // The corrections' lines load while the evaluation runs.
    const std::array<int32_t*, 2> entries = corrections();
    for (const int32_t* c : entries) __builtin_prefetch(c);
    const Score raw = modernEval();
    int sum = 0;
    for (const int32_t* c : entries) sum += *c;
    return std::max(-MATE_BOUND + 1, std::min(MATE_BOUND - 1, raw + sum / MoveHistory::CORRECTION_GRAIN));
}

void Search::updateCorrection(Score staticEval, Score found, Depth depth) {
    constexpr int G = MoveHistory::CORRECTION_GRAIN, LIMIT = MoveHistory::CORRECTION_LIMIT * G;
    // Each entry moves w/256 of the way the score was off, w growing with the depth.
    const int64_t step = int64_t(found - staticEval) * G * std::min(16, depth / PLY + 1) / 256;
    for (int32_t* c : corrections()) *c = int32_t(std::max<int64_t>(-LIMIT, std::min<int64_t>(LIMIT, *c + step)));
}

Score Search::noMoveScore() {
    Board& b = board;
    const Score mated = handShortfall(b, handTermOn(b, limits.piecesMayArrive)) - MATE_SCORE + MATE_PLY;
    if (b.crazyhouse() || checkIsUnblockable(b)) return mated;
    // Only a piece from the other board saves the side to move, and its clock runs while it
    // waits: the other team sits it out when the clock that runs for them meanwhile (the
    // other board's, or this board's opponent's while that one is not known) has more time.
    const int stuck = b.sideToMove();
    const bool engineStuck = stuck == limits.game.computerColor();
    const int waiting = limits.game.timeLeft(stuck);
    int sittingOut = engineStuck ? limits.game.team.partnerOpponentMs : limits.game.team.partnerMs;
    if (sittingOut < 0) sittingOut = limits.game.timeLeft(1 - stuck);
    if (waiting >= sittingOut) return BLOCKABLE_MATE_SCORE;
    // Sat out, the engine's team loses both boards as surely as by a mate here, and sooner
    // than by a longer mate that leaves its partner moves to play. The opponent's wait is won
    // only if our partner sits it out: nearly won, short of a mate.
    return engineStuck ? mated : OUTWAITED_SCORE;
}

bool Search::repeated() const {
    const Board& b = board;
    // A null move breaks the line: positions before it are not repeated by moves.
    const int stop = std::max(std::max(0, b.ply_ - 64), nullPly_ + 1);
    for (int i = b.ply_ - 4; i >= stop; i -= 2)
        if (b.history[i].savedHashKey == b.hashKey) return true;
    return false;
}

Score Search::drawScore() const {
    const int contempt = std::max(-500, std::min(500, limits.ratingDifference));
    return board.sideToMove() == limits.game.computerColor() ? -contempt : contempt;
}

void Search::storeModern(Depth depth, Move move, Score score, Score alpha, Score beta) {
    if (transStore(board, std::max(0, std::min(depth, 255)), move, score, alpha, beta)) tableFills += 1;
}

void Search::updateQuietStats(int p, Move best, const Move* quiets, int quietCount, Depth depth) {
    Ply* ply = plyAt(p);
    const int s = board.sideToMove();
    const int bonus = historyBonus(depth);
    const Move one = plyAt(p - 1)->move, two = plyAt(p - 2)->move;
    auto reward = [&](Move m, int amount) {
        MoveHistory::add(moveHistory.quietOf(s, m), amount);
        if (isMove(one)) MoveHistory::add(moveHistory.followOf(0, one, m), amount);
        if (isMove(two)) MoveHistory::add(moveHistory.followOf(1, two, m), amount);
    };
    reward(best, bonus);
    for (int i = 0; i < quietCount; i++) reward(quiets[i], -bonus);
    if (ply->killers[0] != best) {
        ply->killers[1] = ply->killers[0];
        ply->killers[0] = best;
    }
    if (isMove(one)) moveHistory.counter[s][movePiece(one)][isDrop(one)][moveTo(one)] = best;
}

// Makes m, or unmakes it again and returns false when it leaves the mover's king attacked; the
// table's slot of the new position starts loading while the move is made.
inline bool Search::makeLegal(Move m) {
    const int mover = board.sideToMove();
    transPrefetch(board, m);
    board.makeMove(m);
    if (board.inCheck(mover)) {
        board.unmakeMove();
        return false;
    }
    return true;
}

// Takes v for move m as the node's best when it is better, raising alpha with the line below
// it; true on a cut-off.
inline bool Search::raisesBest(Score v, Move m, int p, Score& best, Move& bestMove, Score& alpha, Score beta) {
    if (v <= best) return false;
    best = v;
    if (v <= alpha) return false;
    bestMove = m;
    setLine(p, m);
    if (v >= beta) return true;
    alpha = v;
    return false;
}

Score Search::modernQuiesce(Score alpha, Score beta, int p, bool checks) {
    Board& b = board;
    pollCounted();
    quiesceNodes += 1;
    if (p > selDepth) selDepth = p;
    pvLength[p] = 0;
    if (stopped()) return 0;
    const bool inCheck = b.inCheck(b.sideToMove());
    if (p >= SEARCH_PLIES - 1 || b.historyRoom() < 2) return inCheck ? 0 : modernEval();
    const Score origAlpha = alpha;
    // Evaluated before the table is read, so that the slot has loaded by then: the table
    // cuts only a few of these nodes.
    const Score standPat = inCheck ? NO_EVAL : correctedEval();

    Move tableMove = NO_MOVE;
    if (std::optional<TransEntry> e = transProbe(b)) {
        tableHits += 1;
        const int score = e->score;
        if ((e->bound() == BOUND_EXACT) || (e->bound() == BOUND_LOWER && score >= beta) ||
            (e->bound() == BOUND_UPPER && score <= alpha))
            return score;
        if (hashMoveIsPlayable(b, e->move)) tableMove = e->move;
    }

    Score best = -INFINITE_SCORE;
    if (!inCheck) {
        best = standPat;
        if (best >= beta) return best;
        if (best > alpha) alpha = best;
    }
    MovePicker picker(b, plyMoves[p], moveHistory, tableMove, checks);
    Move bestMove = NO_MOVE;
    int legal = 0;
    for (Move m = picker.next(); m != NO_MOVE; m = picker.next()) {
        // Captures that cannot lift the score to alpha even with a margin are left out.
        const Score margin = limits.params.quiesceMargin;
        if (!inCheck && standPat + pieceValue[b.square[moveTo(m)]] + margin <= alpha && !movePromotion(m)) continue;
        if (!makeLegal(m)) continue;
        legal++;
        plyAt(p)->move = m;
        const Score v = -modernQuiesce(-beta, -alpha, p + 1);
        b.unmakeMove();
        if (stopped()) return 0;
        if (raisesBest(v, m, p, best, bestMove, alpha, beta)) break;
    }
    plyAt(p)->move = NO_MOVE;
    if (inCheck && legal == 0) return noMoveScore();
    if (best <= -MATE_BOUND) best += MATE_PLY;
    storeModern(0, bestMove, best, origAlpha, beta);
    return best;
}

Score Search::modernSearch(Score alpha, Score beta, Depth depth, int p, bool cutNode) {
    // Every call counts as a node, as in the classic style, the horizon's included.
    nodes += 1;
    // At the horizon quiescence also tries the safe checks, a ply of them.
    if (depth < PLY) return modernQuiesce(alpha, beta, p, true);
    Board& b = board;
    pollCounted();
    if (p > selDepth) selDepth = p;
    pvLength[p] = 0;
    if (stopped()) return 0;
    const bool pvNode = beta - alpha > 1;
    const int s = b.sideToMove();
    Ply* ply = plyAt(p);
    ply->move = NO_MOVE;
    if (p >= MAX_SEARCH_PLY - 2 || b.historyRoom() < 2) return b.inCheck(s) ? 0 : modernEval();
    if (p > 0 && repeated()) return drawScore();
    const Score origAlpha = alpha;

    const Move excluded = ply->excluded;
    Move tableMove = NO_MOVE;
    const std::optional<TransEntry> e = transProbe(b);
    if (e) {
        tableHits += 1;
        if (hashMoveIsPlayable(b, e->move)) tableMove = e->move;
        if (!pvNode && !isMove(excluded) && e->depth >= depth) {
            const int score = e->score;
            if (e->bound() == BOUND_EXACT || (e->bound() == BOUND_LOWER && score >= beta) ||
                (e->bound() == BOUND_UPPER && score <= alpha))
                return score;
        }
    }

    const bool inCheck = b.inCheck(s);
    Score staticEval = NO_EVAL;
    bool improving = false;
    if (!inCheck) {
        // Where a null move may follow, its table slot loads while the position is evaluated.
        if (!pvNode && ply->nullAllowed && depth >= 2 * PLY) tables.trans.prefetch(b.hashKey, 1 - s);
        staticEval = correctedEval();
        const Score before = plyAt(p - 2)->staticEval;
        improving = p < 2 || before == NO_EVAL || staticEval > before;
    }
    ply->staticEval = staticEval;
    plyAt(p + 1)->killers[0] = plyAt(p + 1)->killers[1] = NO_MOVE;
    plyAt(p + 1)->nullAllowed = ply->nullAllowed;

    if (!pvNode && !inCheck && !isMove(excluded) && std::abs(beta) < MATE_BOUND) {
        // Far enough above beta that a shallow search would not come back below it.
        if (depth < 7 * PLY && staticEval - limits.params.rfpMargin * depth / PLY >= beta) return staticEval;
        // The opponent may move twice and still not reach beta.
        if (ply->nullAllowed && plyAt(p - 1)->move != NULL_MOVE && staticEval >= beta && depth >= 2 * PLY &&
            hasPieces(b, s)) {
            const SearchParameters& sp = limits.params;
            const Depth r = sp.nullBase + PLY * (depth / std::max(1, sp.nullDepth) +
                                                 std::min((staticEval - beta) / std::max(1, sp.nullEval), 3));
            ply->move = NULL_MOVE;
            const int nullBefore = nullPly_;
            nullPly_ = b.ply_;
            makeNullMove(b);
            Score v = -modernSearch(-beta, 1 - beta, depth - r, p + 1, !cutNode);
            unmakeNullMove(b);
            nullPly_ = nullBefore;
            ply->move = NO_MOVE;
            if (stopped()) return 0;
            if (v >= beta) {
                if (v >= MATE_BOUND) v = beta;
                if (depth < 12 * PLY) return v;
                // Deep down, a search without null moves confirms it.
                ply->nullAllowed = false;
                plyAt(p + 1)->nullAllowed = false;
                const Score w = modernSearch(beta - 1, beta, depth - r, p, false);
                ply->nullAllowed = true;
                plyAt(p + 1)->nullAllowed = true;
                if (stopped()) return 0;
                if (w >= beta) return v;
            }
        }
    }
    // A capture that beats beta by a margin in a shallower search makes this node a cut.
    if (!pvNode && !inCheck && !isMove(excluded) && depth >= 5 * PLY && std::abs(beta) < MATE_BOUND) {
        const Score cutBeta = beta + limits.params.probCutMargin;
        MovePicker captures(b, plyMoves[p], moveHistory, NO_MOVE);
        for (Move m = captures.next(); m != NO_MOVE; m = captures.next()) {
            if (staticEval + captures.lastExchange() < cutBeta - 100) continue;
            if (!makeLegal(m)) continue;
            ply->move = m;
            Score v = -modernQuiesce(-cutBeta, 1 - cutBeta, p + 1);
            if (v >= cutBeta && !stopped()) v = -modernSearch(-cutBeta, 1 - cutBeta, depth - 4 * PLY, p + 1, !cutNode);
            b.unmakeMove();
            ply->move = NO_MOVE;
            if (stopped()) return 0;
            if (v >= cutBeta) {
                storeModern(depth - 3 * PLY, m, v, cutBeta - 1, cutBeta);
                return v;
            }
        }
    }
    // Without a table move the node's ordering is poor: search it a ply shallower.
    if (!isMove(tableMove) && depth >= 6 * PLY && (pvNode || cutNode)) depth -= PLY;

    // The table's move is singular when every other move, searched to half the depth, stays
    // clearly below its score: it is searched a ply deeper. Where even the others reach beta,
    // several moves cut and the node is cut at once.
    bool singular = false;
    if (p > 0 && isMove(tableMove) && !isMove(excluded) && depth >= 6 * PLY && e->depth >= depth - 3 * PLY &&
        e->bound() != BOUND_UPPER && std::abs(e->score) < MATE_BOUND) {
        const Score singularBeta = e->score - limits.params.singularMargin * (depth / PLY);
        ply->excluded = tableMove;
        const Score v = modernSearch(singularBeta - 1, singularBeta, depth / 2, p, cutNode);
        ply->excluded = NO_MOVE;
        if (stopped()) return 0;
        if (v < singularBeta) singular = true;
        else if (singularBeta >= beta) return singularBeta;
    }

    const Move prior = plyAt(p - 1)->move;
    const Move counter = isMove(prior) ? moveHistory.counter[s][movePiece(prior)][isDrop(prior)][moveTo(prior)] : NO_MOVE;
    PriorMoves priors;
    priors.one = isMove(prior) ? prior : NO_MOVE;
    priors.two = isMove(plyAt(p - 2)->move) ? plyAt(p - 2)->move : NO_MOVE;
    MovePicker picker(b, plyMoves[p], moveHistory, priors, tableMove, ply->killers[0], ply->killers[1], counter);

    const CheckSquares checking(b, b.opponent());
    Score best = -INFINITE_SCORE;
    Move bestMove = NO_MOVE;
    Move quiets[64], captures[32];
    int quietCount = 0, captureCount = 0;
    // Where the table's move takes something, the late moves after it are less likely to cut.
    const bool tableCapture = isMove(tableMove) && isCaptureMove(b, tableMove);
    int legal = 0;
    const int plies = depth / PLY;
    // Beside other threads, a move that one of them is searching here waits until the
    // node's other moves are done, so that the threads spread over the tree.
    const bool deferring = busyMoves_ && depth >= DEFER_DEPTH && !inCheck;
    Move deferred[MAX_DEFERRED];
    int deferredExchange[MAX_DEFERRED];
    int deferredCount = 0, deferredNext = 0;
    bool late = false;  // the deferred moves' turn
    int exchange = 0;
    auto exchangeOf = [&] { return late ? exchange : picker.lastExchange(); };
    for (;;) {
        Move m = late ? NO_MOVE : picker.next();
        if (m == NO_MOVE) {
            if (deferredNext == deferredCount) break;
            late = true;
            exchange = deferredExchange[deferredNext];
            m = deferred[deferredNext++];
        }
        if (m == excluded) continue;
        const bool capture = isCaptureMove(b, m);
        const bool quiet = !capture && !movePromotion(m);
        const bool checks = givesDirectCheck(b, checking, m);
        // Shallow pruning, once a move has been found that is not lost.
        if (p > 0 && best > -MATE_BOUND && !inCheck && !checks) {
            if (quiet) {
                if (!late && legal >= moveCountLimit(limits.params.lmpBase, plies, improving)) {
                    picker.skipQuiets();
                    continue;
                }
                if (plies <= 6 && staticEval + limits.params.futilityBase + limits.params.futilityPerPly * plies <= alpha) continue;
                if (plies <= 8 && exchangeOf() < -limits.params.seeQuietPerPly * plies) continue;
            } else if (plies <= 6 && exchangeOf() < -limits.params.seeCapturePerPly * plies) {
                continue;
            }
        }
        // A check that loses nothing is searched a ply deeper, near enough the root.
        Depth extension = 0;
        if (checks && p < 2 * iteration && exchangeOf() >= 0) extension = limits.params.checkExtension;
        uint64_t busyKey = 0;
        if (deferring) {
            busyKey = BusyMoves::keyOf(b.hashKey, s, m);
            if (!late && legal > 0 && deferredCount < MAX_DEFERRED && busyMoves_->busy(busyKey)) {
                deferredExchange[deferredCount] = exchangeOf();
                deferred[deferredCount++] = m;
                continue;
            }
        }
        if (!makeLegal(m)) continue;
        if (busyKey) busyMoves_->enter(busyKey);
        legal++;
        ply->move = m;
        const bool givesCheck = b.inCheck(b.sideToMove()) != 0;
        if (inCheck && picker.evasionCount() == 1) extension = PLY;
        if (singular && m == tableMove) extension = PLY;
        const Depth newDepth = depth - PLY + extension;
        Score v = 0;
        const bool lateMove = legal > 1 + (pvNode ? 1 : 0) && depth >= 3 * PLY && (quiet || exchangeOf() < 0);
        if (lateMove) {
            int r = reductions_[std::min(plies, 63)][std::min(legal, 63)];
            if (pvNode) r -= PLY;
            if (cutNode) r += limits.params.cutNodeReduction;
            if (!improving) r += PLY / 2;
            if (tableCapture) r += PLY;
            if (m == ply->killers[0] || m == ply->killers[1] || m == counter) r -= PLY;
            if (givesCheck) r -= PLY;
            if (quiet) {
                // The move's own history and how it did after the two moves before.
                int stat = moveHistory.quietOf(s, m);
                if (isMove(priors.one)) stat += moveHistory.followOf(0, priors.one, m);
                if (isMove(priors.two)) stat += moveHistory.followOf(1, priors.two, m);
                r -= stat / std::max(1, 2 * limits.params.historyReduction);
            }
            r = std::max(0, std::min(r, newDepth - PLY));
            v = -modernSearch(-alpha - 1, -alpha, newDepth - r, p + 1, true);
            if (v > alpha && r > 0 && !stopped()) v = -modernSearch(-alpha - 1, -alpha, newDepth, p + 1, !cutNode);
        } else if (!pvNode || legal > 1) {
            v = -modernSearch(-alpha - 1, -alpha, newDepth, p + 1, !cutNode);
        }
        if (pvNode && !stopped() && (legal == 1 || (v > alpha && v < beta)))
            v = -modernSearch(-beta, -alpha, newDepth, p + 1, false);
        b.unmakeMove();
        if (busyKey) busyMoves_->leave(busyKey);
        if (stopped()) return 0;
        if (raisesBest(v, m, p, best, bestMove, alpha, beta)) break;
        if (quiet && quietCount < 64) quiets[quietCount++] = m;
        else if (capture && captureCount < 32) captures[captureCount++] = m;
    }
    ply->move = NO_MOVE;

    if (legal == 0) best = isMove(excluded) ? alpha : noMoveScore();
    else if (best <= -MATE_BOUND) best += MATE_PLY;
    if (best >= beta && isMove(bestMove)) {
        if (!isCaptureMove(b, bestMove) && !movePromotion(bestMove)) {
            updateQuietStats(p, bestMove, quiets, quietCount, depth);
        } else {
            MoveHistory::add(moveHistory.captureOf(b, bestMove), historyBonus(depth));
        }
        // The captures tried before the cut did not cut.
        for (int i = 0; i < captureCount; i++) MoveHistory::add(moveHistory.captureOf(b, captures[i]), -historyBonus(depth));
    }
    if (!isMove(excluded)) {
        // Where a quiet line's score says the evaluation was off, and the bound allows it.
        if (!inCheck && std::abs(best) < MATE_BOUND && (!isMove(bestMove) || !isCaptureMove(b, bestMove)) &&
            !(best >= beta && best <= staticEval) && !(best <= origAlpha && best >= staticEval))
            updateCorrection(staticEval, best, depth);
        storeModern(depth, bestMove, best, origAlpha, beta);
    }
    return best;
}
