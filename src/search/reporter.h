// What a search found, told as it finds it. The faces turn it into their lines (thinking lines,
// whisper, kibitz, "Found move"); the search itself writes nothing.
#pragma once

#include <cstdint>

#include "board/types.h"

class Board;

// A new best line at the root.
struct ThinkingReport {
    int iteration;
    int score;
    double elapsedMs;  // since the search began
    int64_t nodes;
    int selDepth;
    const Move* pv;
    int pvLength;
    // The search has stopped and this is its last word on its line (crazyhouse only).
    bool closing;
    bool analysis;
    // The colour the engine plays, for the evaluation's breakdown of the line.
    int engineColor;
};

// The move a search decided on, with the figures of the search.
struct FoundReport {
    Move move;
    int score;
    int fullPlies;  // the last iteration begun
    int64_t nodes, quiesceNodes, tableHits;
    int tableFillPercent;
    int budgetMs;
    int usedMs;
};

// What a search is doing: for the status lines.
struct StatusReport {
    double startMs;  // when the search began (clockMs)
    int64_t nodes;
    int iteration;
    // The root move being searched, by its place among the root's legal moves.
    int rootMoveIndex;
    int rootMoves;
    Move move;  // NO_MOVE before the root has its moves
    int tableFillPercent;
};

class Reporter {
public:
    virtual ~Reporter() = default;
    // A search began at startMs (clockMs).
    virtual void started(double startMs) { (void)startMs; }
    // Every new best line, however soon after the last. root is the searched position, which a
    // reporter may play the line on if it leaves the board as it was.
    virtual void line(const ThinkingReport& report, Board& root) { (void)report, (void)root; }
    // The position has no legal move.
    virtual void noMoves() {}
    // The table had the root's exact result of that many iterations, with its move.
    virtual void alreadySearched(int iteration, int score, Move move) { (void)iteration, (void)score, (void)move; }
    // Pondering goes into another pass: the best reply so far and its score, the pass and the
    // deepest pass of any reply.
    virtual void pondering(Move best, int score, int pass, int deepest) { (void)best, (void)score, (void)pass, (void)deepest; }
    // The search's move, when it is still to be played.
    virtual void found(const FoundReport& report) { (void)report; }
    // At each of the running search's regular looks at its flags (every 20,000 nodes or so,
    // more often while its time is up), on its thread.
    virtual void looked(const StatusReport& report) { (void)report; }
    // The status that was asked for (SearchRequests::status).
    virtual void statusAsked(const StatusReport& report) { (void)report; }
};

// Tells no one: the reporter of searches no one watches.
Reporter& quietReporter();
