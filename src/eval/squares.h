// How the modern evaluation's square tables index a square.
#pragma once

#include <algorithm>

#include "board/types.h"

// The rank seen from the colour's side: 0 is its back rank.
inline int ownRank(int c, int sq) { return c == WHITE ? rankOf(sq) : 7 - rankOf(sq); }
// The file folded onto a to d: 0 for a and h, 3 for d and e.
inline int fileColumn(int sq) { return std::min(fileOf(sq), 7 - fileOf(sq)); }
