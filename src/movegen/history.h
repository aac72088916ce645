// The search's history of good quiet-move targets, read by the quiet-move generator.
#pragma once

#include <cstdint>

#include "board/types.h"

struct History {
    // [target square][piece type][colour][kind]: how often and how deeply a quiet move was
    // best; kind 0 is a move from a square, kind 1 a drop.
    uint64_t count[64][7][2][2] = {};
    // [piece type][colour][kind]: the target squares the quiet-move generator tries first.
    Bitboard targets[7][2][2] = {};

    // Every piece type prefers the centre squares d3-d6 and e3-e6 for moves, no square for
    // drops, and all counts start from zero.
    void reset();
    // A history just reset: the order for callers outside a search.
    static const History& initial();
};
