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

// The moves to the mate a score beyond the mate bound announces, counted for either side.
int mateInMoves(int score);

// Depth for an iteration, also past the end of depthTable.
int iterationDepth(int iteration);
// At or below this much time a clock is short: the time a move costs outside the search
// then matters to the budget, and to whether pondering pays.
constexpr int SHORT_CLOCK_MS = 4000;
