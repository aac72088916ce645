// One search: its board, its lines and move lists, counters, iterations, timing and the
// history of good quiet moves. Depth is counted in quarter plies. Several searches can live
// side by side; they share the transposition table and the steering flags.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/board.h"
#include "board/game.h"
#include "movegen/history.h"
#include "movegen/legal.h"
#include "movegen/movepicker.h"
#include "search/control.h"
#include "search/counter.h"
#include "search/iterate.h"
#include "search/limits.h"
#include "search/parameters.h"
#include "search/reporter.h"
#include "search/scores.h"
#include "search/timeman.h"
#include "search/transtable.h"

class BusyMoves;
class SearchHost;
class SearchHelpers;

// Remaining depth from which the threads of a parallel search put off each other's moves,
// and how many moves a node of the modern style puts off at most.
constexpr int DEFER_DEPTH = 12;
constexpr int MAX_DEFERRED = 32;

enum class PonderEnd { NO_REPLIES, STOPPED, EVERY_DEPTH };

// Search plies from the root that have a row of moves, of the line and of its length.
constexpr int MAX_SEARCH_PLY = 48;
constexpr int SEARCH_PLIES = MAX_SEARCH_PLY;

// What the modern search keeps for each ply of its line.
struct Ply {
    // The move made from this ply (NO_MOVE before one is, NULL_MOVE for a null move).
    Move move = NO_MOVE;
    Move killers[2] = {NO_MOVE, NO_MOVE};
    // The static score for the side to move, NO_EVAL when in check.
    Score staticEval = 0;
    // Null moves are not tried at or below this ply while a verification search runs.
    bool nullAllowed = true;
    // The move left out while the node is searched to see whether the table's move is singular.
    Move excluded = NO_MOVE;
};
// The null move in a line of moves: no move (isMove is false), told apart from NO_MOVE, with a
// target square no move has and no piece.
constexpr Move NULL_MOVE = NO_MOVE | Move(0xFF) << 8;
constexpr Score NO_EVAL = -INFINITE_SCORE - 1;

class Search {
public:
    // A helper searches beside a main search (see helperDeepening) and leaves its budget alone.
    // control: the flags that steer this search; tables: the ones it reads and fills (a helper
    // shares its main search's).
    Search(SearchHost& host, SearchControl& control, SearchTables& tables, bool helper = false);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Finds the move for the board's position: out gets the move (bit 23 set if none), score
    // its score for the side to move.
    void iterativeDeepening(const SearchLimits& limits, int maxIterations, Move& out, int& score);
    // Once the input that came during iterativeDeepening has run: reports the move found
    // when it is still to be played (modes: the game's as they are now). Returns whether only
    // the next command can change anything (no legal move; an analysis searched to its limit).
    bool conclude(Move out, int score, const GameModes& modes);
    // Searches every legal reply of the opponent to growing depth, so that the transposition
    // table holds results for the position after the actual reply, until stopSearch is set or
    // every depth has been searched; limits gives the style, parameters and threads. The caller
    // clears stopSearch first: a stop raised from another thread as the ponder begins holds.
    PonderEnd ponder(const SearchLimits& limits);
    // The loop of helper index (1 to helpers): the root moves of its board to growing depth
    // until stopSearch is raised. Helpers search the iteration the main search is on, each
    // beginning the root moves after the first at its own share, and put off the moves another
    // thread is searching, so that between them they fill the table with different parts of
    // the tree. Each completed iteration is reported to share, which the main search watches.
    // An iteration that some thread has completed is not searched again.
    void helperDeepening(int index, int helpers, SearchHelpers& share);
    // Ends the helper threads; the next search with searchThreads above 1 starts them again.
    void endHelpers();
    // This search's count with its helpers' added: nodes, table hits...
    int64_t total(Counter Search::*count) const;

    // Whether the running search is to end: stopSearch, or this search gives up its iteration.
    bool stopped() const { return control.stopSearch || abandoned_; }

    // Score of the board for its side to move; INFINITE_SCORE when the side that has just
    // moved left its king attacked. Meaningless once stopped.
    Score search(Score alpha, Score beta, Depth depth, int searchPly, int afterNull);
    // The capture-only search at the horizon: only good captures, standing pat on the static
    // score; INFINITE_SCORE when the side that has just moved left its king attacked.
    Score quiesce(Score alpha, Score beta, int searchPly);
    // Searches one kind of move list at a node (0 all captures, 1 good captures, 2 safe
    // checks), updating the node's window and best in place; returns 1 on a cut-off.
    int searchList(Score& alpha, Score& beta, Score& best, Move& bestMove, Depth depth, int searchPly, Move skip, int kind);
    // The modern style's node search (principal variation search with reductions and
    // pruning) and its quiescence; same contract as search and quiesce, but a move that leaves
    // the king attacked is never searched, so INFINITE_SCORE is never returned.
    Score modernSearch(Score alpha, Score beta, Depth depth, int searchPly, bool cutNode);
    Score modernQuiesce(Score alpha, Score beta, int searchPly, bool checks = false);
    // The modern evaluation with the corrections its pawns and hands have earned in searches.
    Score correctedEval();
    // Moves those corrections toward found, the score a search gave the position, more for
    // deeper searches.
    void updateCorrection(Score staticEval, Score found, Depth depth);
    // The position's correction entries: by its pawns, by its hands.
    std::array<int32_t*, 2> corrections();
    // The node search of the style in force.
    Score searchNode(Score alpha, Score beta, Depth depth, int searchPly, int afterNull) {
        return style_ == STYLE_MODERN ? modernSearch(alpha, beta, depth, searchPly, false)
                                      : search(alpha, beta, depth, searchPly, afterNull);
    }
    // The set-up every search from the root shares (iterative deepening, a helper's, pondering):
    // the style of the limits, a fresh line, and the root's legal moves in moves; returns their
    // number.
    int beginRoot(Move* moves);
    Score searchFirstRootMove(Move move, Depth depth, Score previousScore);
    Score searchOtherRootMove(Move move, Depth depth, Score bestScore);

    // Sets the move's time budget from the clocks of the limits.
    void computeMoveBudget() { timeManager.start(limits, board.crazyhouse()); }
    // Reports the root line with its score: a new best line, or at the end of a crazyhouse
    // search its closing one.
    void reportLine(int score);
    // The reporter that hears what this search finds (none hears it until one is set).
    void setReporter(Reporter& reporter) { reporter_ = &reporter; }
    // What the search is doing, or did last: its root move, its counts.
    StatusReport statusReport() const;
    // A move time of moveTimeMs from startMs (a clock time) on, in place of the budget: a
    // ponderhit's. Only on the search's thread, or with no search running.
    void takeMoveTime(int moveTimeMs, double startMs);

    // The flags that steer this search and the tables it shares, the engine's own.
    SearchControl& control;
    SearchTables& tables;
    Board board;
    History history;
    // The modern style's histories, kept from move to move; empty at first, not what the
    // memory held before.
    MoveHistory moveHistory{};
    SearchLimits limits;
    // The move's time budget; a helper's is never read.
    TimeManager timeManager;

    // Best line found below each search ply.
    Move pv[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
    int pvLength[MAX_SEARCH_PLY] = {};
    // Row p holds the moves of the node at search ply p.
    Move plyMoves[SEARCH_PLIES][MOVE_LIST_SIZE];
    // Whether the side to move at each search ply is in check.
    bool inCheckAt[MAX_SEARCH_PLY] = {};

    // Calls of search, and quiescence nodes that had a capture to look at, since the counts
    // were last cleared (64 bits: a long analysis passes two billion).
    Counter nodes = 0;
    Counter quiesceNodes = 0;
    // Probes that found an entry, and stores that claimed a slot for this move decision.
    Counter tableHits = 0;
    Counter tableFills = 0;
    // The current iteration of iterative deepening, 1-based.
    int iteration = 1;
    // Deepest ply reached by search or quiescence since the search began.
    int selDepth = 0;
    // The root move being searched, of the root's legal moves.
    int rootMoveIndex = 0;
    int rootMoves = 0;
    double startTime = 0;
    double endTime = 0;
    // Milliseconds spent in the reported searches since the last clear.
    int64_t totalThinkTime = 0;

    // Nodes searched by the end of an iteration of the last iterativeDeepening, 0 when it did
    // not complete there.
    int64_t nodesAtIteration(int i) const { return i > 0 && i < MAX_ITERATIONS ? iterationNodes_[i] : 0; }

private:
    void setRootLine(Move m);
    // The line of ply p: m, then the line found below it.
    void setLine(int p, Move m) {
        pv[p][0] = m;
        for (int i = 0; i < pvLength[p + 1]; i++) pv[p][i + 1] = pv[p + 1][i];
        pvLength[p] = pvLength[p + 1] + 1;
    }
    Score modernFirstRootMove(Move move, Depth depth, Score previousScore, int learned);
    Score modernOtherRootMove(Move move, Depth depth, Score bestScore, int learned);
    // The score of a node with no legal move: a mate, or in bughouse one that a piece from the
    // partners' board could still block.
    Score noMoveScore();
    // The side to move has had this position before, on the line or in the game.
    bool repeated() const;
    // A drawn position's score for the side to move, the rating difference's contempt.
    Score drawScore() const;
    Score modernEval();
    bool raisesBest(Score v, Move m, int p, Score& best, Move& bestMove, Score& alpha, Score beta);
    bool makeLegal(Move m);
    void updateQuietStats(int p, Move best, const Move* quiets, int quietCount, Depth depth);
    void storeModern(Depth depth, Move move, Score score, Score alpha, Score beta);
    int learnedScore();
    // After a root move: the bonus the modern style gives it for a capture while the partner
    // waits for a piece from this board, else 0.
    int partnerCaptureBonus() const;
    void takeScore(Score v, Move m, int p, Score& best, Move& bestMove, Score& alpha);
    Score searchMove(Move m, Score alpha, Score beta, Depth depth, int p);
    bool hashMoveCuts(Move hashMove, Score& alpha, Score beta, Score& best, Move& bestMove, Depth depth, int p);
    // The search's own tables, for the node code.
    std::optional<TransEntry> transProbe(const Board& b) { return ::transProbe(tables.trans, b); }
    // Starts loading the slot of the position after move m.
    void transPrefetch(const Board& b, Move m) const { tables.trans.prefetch(b.keyAfter(m), b.opponent()); }
    bool transStore(const Board& b, Depth depth, Move move, Score score, Score alpha, Score beta) {
        return ::transStore(tables.trans, b, depth, move, score, alpha, beta);
    }
    int ttFillPercent(int64_t claimed) const { return ::ttFillPercent(tables.trans, claimed); }
    int learnProbe(const Board& b, bool learning) const { return ::learnProbe(tables.learn, b, learning); }
    void pollCounted();
    bool lookDue() const;
    // The main search's look: stops the search, or raises timeUp while it sits, when the move's
    // time or the node limit is spent; serves the requests, tells the reporter, and calls a host
    // whose thread it runs on.
    void lookAtFlags();
    // Whether the current iteration is one that another thread has completed or passed.
    bool watchedOvertook() const;
    // Stores the node's result in the table, counting a claimed slot.
    void store(Depth depth, Move move, Score score, Score alpha, Score beta);
    // Starts the helpers on this search's board when searchThreads asks for them.
    void startHelpers();
    void stopHelpers();
    // Takes the helpers' deepest completed iteration as this search's own when it is at least
    // iteration atLeast: its move goes first among the n root moves, and print writes its
    // thinking line. False when there is none.
    bool takeHelperIteration(Move* moves, int n, int atLeast, Move& out, int& score, bool print);

    // How the last iterativeDeepening ended.
    enum class Ending { NO_MOVES, SINGLE_MOVE, SEARCHED, AT_LIMIT };
    Ending ending_ = Ending::SEARCHED;

    SearchHost& host_;
    Reporter* reporter_ = &quietReporter();
    const bool helper_;
    std::unique_ptr<SearchHelpers> helpers_;
    int rootScores[MOVE_LIST_SIZE] = {};
    // Best capture gain of the node at each search ply, for the threat test of its moves.
    int captureGainAt[MAX_SEARCH_PLY] = {};
    int pollCounter_ = 0;
    // The helpers a main search watches for completed iterations while they run, or the ones
    // a helper reports to; none for a lone search.
    SearchHelpers* watched_ = nullptr;
    // The moves the threads of a parallel search are searching, or none for a lone search.
    BusyMoves* busyMoves_ = nullptr;
    // The current iteration is given up: another thread has completed it already.
    bool abandoned_ = false;
    int style_ = STYLE_CLASSIC;
    int64_t iterationNodes_[MAX_ITERATIONS] = {};
    // The late-move reductions of the divisor they were made for.
    int8_t reductions_[64][64] = {};
    int reductionsDivisor_ = 0;
    // The modern search's line, two plies of room before the root for the look back.
    Ply plies_[MAX_SEARCH_PLY + 4];
    Ply* plyAt(int p) { return &plies_[p + 2]; }
    // The game ply of the latest null move on the line, -1 when there is none.
    int nullPly_ = -1;
    // Clears the line of the modern search before a new search from the root.
    void resetPlies();
};

void makeNullMove(Board& board);
void unmakeNullMove(Board& board);
