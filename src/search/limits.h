// What bounds one search, fixed when it starts.
#pragma once

#include "board/game.h"
#include "search/control.h"
#include "search/parameters.h"

struct SearchLimits {
    // Iterations to complete, 0 for no limit but the clock.
    int depth = 0;
    // An analysis: no clock, no early end on a decided score, and the thinking line at once.
    bool analysis = false;
    // Pondering on the opponent's time: the clock does not cap the budget.
    bool pondering = false;
    // Milliseconds for the move whatever the clocks say, 0 when the clocks decide.
    int moveTime = 0;
    // The engine's own time was reported: a depth limit then ends the search early but never
    // lets it run past the clock's budget.
    bool clockGiven = false;
    // The clocks (with their increment and moves to go), the move's start and the engine's
    // colour as the search starts.
    GameState game;
    // The search style and parameters, the ones in force when the limits are made.
    int style = STYLE_MODERN;
    SearchParameters params;
    // Threads that search the move, the main one included.
    int threads = 1;
    // Search nodes (the helpers' included) at which the search has spent its time, 0 for no
    // limit; seen at its looks, every 20,000 nodes or so.
    int64_t nodeLimit = 0;
    // Engine rating minus opponent rating: a drawn position's contempt.
    int ratingDifference = 0;
    // The learn table's scores count at the root.
    bool learning = false;
    // In bughouse, the evaluation counts the pieces a side lacks in hand (see handTermOn).
    bool piecesMayArrive = true;

    // Analysis, and a depth limit without a clock, search without a time limit.
    bool clockIgnored() const;
};

// The limits of a search with the settings, modes and partner flags in force, and no
// depth, move time or clock of its own yet.
SearchLimits limitsFor(const SearchSettings& settings, const GameModes& modes, const SearchControl& control);
