// The capture-only search at the main search's horizon, and the per-ply move lists that
// it shares with the main search.
#pragma once

#include <cstdint>

#include "board/types.h"

// Search plies from the root that have a move-list row.
constexpr int SEARCH_PLIES = 48;

// Row p holds the moves of the node at search ply p.
extern Move plyMoves[SEARCH_PLIES][MOVE_LIST_SIZE];
// Quiescence nodes that had at least one capture to look at (64 bits: a long analysis
// passes two billion).
extern int64_t quiesceNodes;

// The score of searchBoard for the side to move, searching only good captures and standing
// pat on the static score; 32000 when the side that has just moved left its king attacked.
int quiesce(int alpha, int beta, int searchPly);
