#include "search/iterate.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <utility>

#include "board/board.h"
#include "board/clock.h"
#include "movegen/exchange.h"
#include "movegen/legal.h"
#include "search/control.h"
#include "search/helpers.h"
#include "search/host.h"
#include "search/history.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"

static_assert(depthTable[1] == 0 && depthTable[2] == 4 && depthTable[31] == 120, "depth table");

// The root line: the root move, then the line found below it.
void Search::setRootLine(Move m) {
    pv[0][0] = m;
    for (int i = 0; i < pvLength[1]; i++) pv[0][i + 1] = pv[1][i];
    pvLength[0] = pvLength[1] + 1;
}

int iterationDepth(int i) { return i >= 0 && i < MAX_ITERATIONS ? depthTable[i] : 120; }

// Probes the learn table after a root move: the learned score, with the budget adjusted by it.
int Search::learnedScore() {
    int learned = learnProbe(board, limits.learning);
    if (learned != 0 && !helper_) timeManager.shorten(4.0 * learned);
    return learned;
}

// Every capture sends its piece to the partner: while the partner waits for one, the modern
// style plays a capture that scores up to this much below the best move.
constexpr int STUCK_PARTNER_CAPTURE_BONUS = 150;

int Search::partnerCaptureBonus() const {
    if (style_ != STYLE_MODERN || board.crazyhouse() || !limits.game.team.partnerStuck) return 0;
    return board.history[board.ply() - 1].captured != EMPTY ? STUCK_PARTNER_CAPTURE_BONUS : 0;
}

// A mate found after a capture scores as a mate, bonus or not.
static Score withoutBonusOnMate(Score v, int bonus) { return std::abs(v - bonus) >= MATE_BOUND ? v - bonus : v; }

Score Search::searchFirstRootMove(Move move, Depth depth, Score prev) {
    Board& b = board;
    b.makeMove(move);
    int learned = learnedScore();
    if (style_ == STYLE_MODERN) {
        const int bonus = partnerCaptureBonus();
        const Score v = withoutBonusOnMate(modernFirstRootMove(move, depth, prev, learned + bonus), bonus);
        b.unmakeMove();
        return stopped() ? 0 : v;
    }
    int r = learned - search(learned - prev - 1, learned - prev, depth - 4, 1, 0);
    b.unmakeMove();
    if (stopped()) return 0;
    b.makeMove(move);
    int r2 = r > prev ? learned - search(-INFINITE_SCORE, learned - r, depth - 4, 1, 0)
                      : learned - search(learned - r, INFINITE_SCORE, depth - 4, 1, 0);
    b.unmakeMove();
    return stopped() ? 0 : r2;
}

Score Search::searchOtherRootMove(Move move, Depth depth, Score best) {
    Board& b = board;
    b.makeMove(move);
    int learned = learnedScore();
    if (style_ == STYLE_MODERN) {
        const int bonus = partnerCaptureBonus();
        const Score v = withoutBonusOnMate(modernOtherRootMove(move, depth, best, learned + bonus), bonus);
        b.unmakeMove();
        return stopped() ? 0 : v;
    }
    int d = depth - 4;
    if (!(b.inCheck(b.sideToMove()) || threatTest(b, moveTo(move), captureGainAt[0]) || defenceTest(b, moveFrom(move), moveTo(move))))
        d -= 2;
    int r = learned - search(learned - best - 1, learned - best, d, 1, 0);
    b.unmakeMove();
    if (stopped()) return 0;
    if (r <= best) return r;
    b.makeMove(move);
    int r2 = learned - search(-INFINITE_SCORE, learned - r, d, 1, 0);
    b.unmakeMove();
    return stopped() ? 0 : r2;
}

void Search::reportLine(int score) {
    const bool closing = board.crazyhouse() && control.stopSearch;
    reporter_->line({iteration, score, clockMs() - startTime, total(&Search::nodes), selDepth, pv[0], pvLength[0],
                     closing, limits.analysis, limits.game.computerColor()},
                    board);
}

int mateInMoves(int score) {
    int plies = (MATE_SCORE - std::abs(score) + MATE_PLY - 1) / MATE_PLY;
    return (plies + 1) / 2;
}

int Search::beginRoot(Move* moves) {
    style_ = limits.style;
    resetPlies();
    // The modern evaluation takes the board's sums only when they are of the tables in force.
    if (!board.modernSumsCurrent()) board.computeModernSums();
    inCheckAt[0] = false;
    pvLength[0] = 0;
    selDepth = 0;
    rootMoveIndex = 0;
    return rootMoves = generateLegalMoves(board, moves, history, &captureGainAt[0]);
}

void Search::iterativeDeepening(const SearchLimits& searchLimits, int maxIterations, Move& out, int& score) {
    Board& b = board;
    limits = searchLimits;
    Move* moves = plyMoves[0];
    const int n = beginRoot(moves);
    startTime = clockMs();
    reporter_->started(startTime);
    score = -INFINITE_SCORE;
    int bestScoreSeen = -INFINITE_SCORE;
    Move bestMoveSeen = NO_MOVE;
    rootScores[1] = -INFINITE_SCORE;
    for (int64_t& count : iterationNodes_) count = 0;
    bool alreadySearched = false;
    ending_ = Ending::NO_MOVES;
    if (n == 0) {
        out = moves[0] | NO_MOVE;
        rootMoveIndex = 0;
        reporter_->noMoves();
        return;
    }
    out = moves[0];
    ending_ = Ending::SINGLE_MOVE;
    if (n == 1 && board.crazyhouse() && !limits.analysis) return;

    int first = 1;
    bool limitReached = false;
    if (std::optional<TransEntry> e = transProbe(b)) {
        tableHits += 1;
        const bool exactWithMove = e->bound() == BOUND_EXACT && isMove(e->move);
        int at = -1;
        for (int i = 0; exactWithMove && i < n && at < 0; i++)
            if (moves[i] == e->move) at = i;
        // An exact entry whose move is not a root move (a key collision) is not used at all.
        if (at >= 0) {
            out = e->move;
            score = e->score;
            pvLength[0] = pvLength[1] = 0;
            std::swap(moves[0], moves[at]);
            alreadySearched = true;
            first = e->depth / 4 + 1;
            reporter_->alreadySearched(first, score, out);
        } else if (!exactWithMove) {
            score = e->score;
        }
    }
    if (!limits.analysis) store(32, NO_MOVE, -limits.ratingDifference, -INFINITE_SCORE, INFINITE_SCORE);
    computeMoveBudget();
    startHelpers();
    abandoned_ = false;
    watched_ = helpers_ && helpers_->running() ? helpers_.get() : nullptr;
    busyMoves_ = watched_ ? &watched_->busyMoves() : nullptr;
    // The last iteration completed, by this search or by a helper.
    int completed = 0;

    for (iteration = first; iteration < maxIterations || control.sitting;) {
        rootMoveIndex = 0;
        if (watched_) watched_->mainAt(iteration);
        if (board.crazyhouse() && score <= LOST_SCORE && iteration > 5) timeManager.scale(2);
        // A depth limit never ends the search before its first iteration.
        bool depthReached = limits.depth != 0 && iteration >= limits.depth && iteration > first;
        if (((timeManager.expired(limits.game.moveStartTime) && iteration >= 2) || depthReached) && !control.sitting) {
            control.stopSearch = 1;
            limitReached = depthReached;
            break;
        }
        // An iteration a helper has completed already is taken as it is, and so is one that a
        // helper completes while this search is still on it.
        if (watched_ && !alreadySearched && watched_->deepest() >= iteration) abandoned_ = true;
        const int depth = iterationDepth(iteration);
        int v = score;
        if (alreadySearched) alreadySearched = false;
        else if (!abandoned_) v = searchFirstRootMove(moves[0], depth, score);
        if (abandoned_ && !control.stopSearch) {
            abandoned_ = false;
            if (takeHelperIteration(moves, n, iteration, out, score, true)) {
                completed = iteration;
                if (score > bestScoreSeen) {
                    bestScoreSeen = score;
                    bestMoveSeen = out;
                }
                bool decided = score > MATE_BOUND || score < -MATE_BOUND;
                if (decided && !limits.analysis && (!control.sitting || limits.pondering)) control.stopSearch = 1;
                if (control.stopSearch) break;
                iteration += 1;
                continue;
            }
            // Nothing to take after all: this search goes on alone.
            watched_ = nullptr;
            v = searchFirstRootMove(moves[0], depth, score);
        }
        if (stopped()) break;
        score = v;
        out = moves[0];
        rootScores[0] = v;
        if (v > bestScoreSeen) {
            bestScoreSeen = v;
            bestMoveSeen = out;
        }
        setRootLine(out);
        reportLine(score);
        if (board.crazyhouse() && v + 80 < rootScores[1] && iteration > 3 &&
            limits.game.timeLeft(board.sideToMove()) > 4 * timeManager.budget())
            timeManager.scale(2);

        for (int i = 1; i < n; i++) {
            rootMoveIndex = i;
            v = searchOtherRootMove(moves[i], depth, score);
            if (stopped()) break;
            rootScores[i] = v;
            if (v > score) {
                out = moves[i];
                score = v;
                setRootLine(out);
                reportLine(score);
            }
        }
        if (abandoned_ && !control.stopSearch) continue;
        if (!control.stopSearch) {
            completed = iteration;
            if (iteration < MAX_ITERATIONS) iterationNodes_[iteration] = total(&Search::nodes) + total(&Search::quiesceNodes);
        }
        sortByScore(moves, rootScores, n);
        bool decided = score > MATE_BOUND || score < -MATE_BOUND || (n >= 2 && rootScores[1] < MATED_AT_ONCE);
        if (decided && !limits.analysis && (!control.sitting || limits.pondering)) control.stopSearch = 1;
        if (control.stopSearch) break;
        iteration += 1;
    }
    stopHelpers();
    // A helper that completed a deeper iteration than this search did has the better move.
    if (watched_ && takeHelperIteration(moves, n, completed + 1, out, score, false)) {
        iteration += 1;
        if (score > bestScoreSeen) {
            bestScoreSeen = score;
            bestMoveSeen = out;
        }
    }
    watched_ = nullptr;
    busyMoves_ = nullptr;
    abandoned_ = false;

    if (score <= LOST_SCORE && isMove(bestMoveSeen) && !limits.analysis) out = bestMoveSeen;
    ending_ = limitReached || iteration >= MAX_ITERATIONS ? Ending::AT_LIMIT : Ending::SEARCHED;
}

bool Search::conclude(Move out, int score, const GameModes& modes) {
    // A bughouse player waits in the move chooser, which acts on a piece arriving at once.
    if (ending_ == Ending::NO_MOVES) return board.crazyhouse() || limits.analysis;
    if (ending_ == Ending::SINGLE_MOVE) return false;
    // The move is reported when it is still to be played: no new search, analysis or force
    // mode was asked for meanwhile.
    if (!control.searchAgain && !modes.analyzeMode && !modes.forceMode) {
        reportLine(score);
        endTime = clockMs();
        reporter_->found({out, score, iteration - 1, total(&Search::nodes), total(&Search::quiesceNodes),
                          total(&Search::tableHits), ttFillPercent(total(&Search::tableFills)), int(timeManager.budget()),
                          int(endTime - startTime)});
        totalThinkTime += int64_t(endTime - startTime);
    }
    // An analysis searched to its limit would only be repeated; wait for a change instead.
    return (modes.analyzeMode || modes.forceMode) && ending_ == Ending::AT_LIMIT;
}

bool Search::takeHelperIteration(Move* moves, int n, int atLeast, Move& out, int& score, bool print) {
    HelperIteration result;
    if (!watched_->deepestResult(result) || result.iteration < atLeast) return false;
    Move* at = std::find(moves, moves + n, result.line[0]);
    if (at == moves + n) return false;
    std::rotate(moves, at, at + 1);
    std::rotate(rootScores, rootScores + (at - moves), rootScores + (at - moves) + 1);
    iteration = result.iteration;
    out = moves[0];
    score = rootScores[0] = result.score;
    for (int i = 0; i < result.length; i++) pv[0][i] = result.line[i];
    pvLength[0] = result.length;
    if (print) reportLine(score);
    return true;
}

void Search::startHelpers() {
    if (helper_) return;
    const int count = limits.threads - 1;
    if (count <= 0 && !helpers_) return;
    if (!helpers_) helpers_ = std::make_unique<SearchHelpers>();
    helpers_->start(*this, count);
}

void Search::stopHelpers() {
    if (helpers_) helpers_->stop();
}

void Search::endHelpers() { helpers_.reset(); }

int64_t Search::total(Counter Search::*count) const {
    return (this->*count).get() + (helpers_ ? helpers_->sum(count) : 0);
}

void Search::helperDeepening(int index, int helpers, SearchHelpers& share) {
    Move* moves = plyMoves[0];
    const int n = beginRoot(moves);
    int score = -INFINITE_SCORE;
    watched_ = &share;
    busyMoves_ = &share.busyMoves();
    abandoned_ = false;
    for (iteration = 1; n > 0 && iteration < MAX_ITERATIONS;) {
        const int depth = iterationDepth(iteration);
        int v = searchFirstRootMove(moves[0], depth, score);
        if (control.stopSearch) break;
        if (!abandoned_) {
            score = rootScores[0] = v;
            setRootLine(moves[0]);
            // After the best move, each helper begins at its own share of the other moves.
            const int start = (index * (n - 1)) / (helpers + 1);
            for (int k = 0; k < n - 1; k++) {
                const int i = 1 + (start + k) % (n - 1);
                v = searchOtherRootMove(moves[i], depth, score);
                if (stopped()) break;
                rootScores[i] = v;
                if (v > score) {
                    score = v;
                    setRootLine(moves[i]);
                }
            }
            if (control.stopSearch) break;
            if (!abandoned_) {
                share.report(iteration, score, pv[0], pvLength[0]);
                sortByScore(moves, rootScores, n);
            }
        }
        abandoned_ = false;
        // On to the iteration the main search is on or comes to next: one that a thread has
        // completed already is not searched again.
        iteration = std::max(iteration + 1, std::max(share.mainIteration(), share.deepest() + 1));
    }
    watched_ = nullptr;
    busyMoves_ = nullptr;
    abandoned_ = false;
}
