// Score limits and mate bounds, for the side to move. A mated side scores MATE_SCORE below
// zero plus 10 (and, in bughouse, what its opponent lacks in hand); every ply back towards the
// root adds 10, so a mate in fewer plies scores further from zero.
#pragma once

// Beyond every score: the edge of a full window, and the score of a king left attacked.
constexpr int INFINITE_SCORE = 32000;
constexpr int MATE_SCORE = 30000;
// Scores at or beyond these magnitudes mean a mate.
constexpr int MATE_BOUND = 20000;
