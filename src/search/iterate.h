// Iterative deepening over the root moves, the move's time budget and the thinking output.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

constexpr int MAX_ITERATIONS = 32;

extern int rootMoveIndex;
// Depth handed to the root-move searches per iteration: 0, 0, 4, 8, ..., 120.
inline constexpr std::array<int, MAX_ITERATIONS> depthTable = [] {
    std::array<int, MAX_ITERATIONS> t{};
    for (int i = 1; i < MAX_ITERATIONS; i++) t[i] = 4 * (i - 1);
    return t;
}();
extern double searchStartTime;
extern double searchEndTime;
extern double lastThinkingTime;
extern double lastStatusTime;
// Milliseconds spent in the reported searches of this game.
extern int64_t totalThinkTime;

// One thinking line as a face other than the console's wants it.
struct ThinkingReport {
    int iteration;
    int score;
    double elapsedMs;  // since the search began
    int64_t nodes;
    int selDepth;
    const Move* pv;
    int pvLength;
};
// When set, thinking lines go here instead of the console form: every new best line, and the
// closing one (the whisper and kibitz lines at the end of a crazyhouse search are written as ever).
extern void (*thinkingSink)(const ThinkingReport&);
// The moves to the mate a score beyond the mate bound announces, counted for either side.
int mateInMoves(int score);

// Finds the move for searchBoard's position: out gets the move (bit 23 set if none), score its
// score for the side to move.
void iterativeDeepening(int maxIterations, Move& out, int& score);
int searchFirstRootMove(Move move, int depth, int previousScore);
int searchOtherRootMove(Move move, int depth, int bestScore);
// Depth for an iteration, also past the end of depthTable.
int iterationDepth(int iteration);
// Sorts the first n moves with their scores, best first; equal scores keep their order.
void sortByScore(Move* moves, int* scores, int n);
// At or below this much time a clock is short: the time a move costs outside the search
// then matters to the budget, and to whether pondering pays.
constexpr int SHORT_CLOCK_MS = 4000;
// Sets moveBudget from the game board's clocks.
void computeMoveBudget();
// Multiplies the budget, keeping it within the limits of the time that is left.
void scaleMoveBudget(double factor);
// One thinking line; at the end of a crazyhouse search the whisper or kibitz line instead.
void printThinking(int score);
// The analysis status line, at most every 4 seconds.
void printStatusLine();
