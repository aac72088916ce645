// The iteration depths of iterative deepening.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

constexpr int MAX_ITERATIONS = 32;

// Depth handed to the root-move searches per iteration: 0, 0, 4, 8, ..., 120.
inline constexpr std::array<int, MAX_ITERATIONS> depthTable = [] {
    std::array<int, MAX_ITERATIONS> t{};
    for (int i = 1; i < MAX_ITERATIONS; i++) t[i] = 4 * (i - 1);
    return t;
}();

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

// Depth for an iteration, also past the end of depthTable.
int iterationDepth(int iteration);
// At or below this much time a clock is short: the time a move costs outside the search
// then matters to the budget, and to whether pondering pays.
constexpr int SHORT_CLOCK_MS = 4000;
