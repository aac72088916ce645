/*
 * Measures milliseconds from a steady clock reading taken at static initialisation, so system time
 * changes don't affect them.
 */
#include "board/clock.h"

#include <chrono>

static const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

double clockMs() {
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - processStart;
    return elapsed.count();
}
