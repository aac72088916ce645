// Score limits and mate bounds, for the side to move. A mated side scores MATE_SCORE below
// zero plus 10 (and, in bughouse, what its opponent lacks in hand); every ply back towards the
// root adds 10, so a mate in fewer plies scores further from zero.
#pragma once

// A score in centipawns for the side to move.
using Score = int;
// A search depth in quarter plies: four make one ply.
using Depth = int;

// Beyond every score: the edge of a full window, and the score of a king left attacked.
constexpr int INFINITE_SCORE = 32000;
constexpr int MATE_SCORE = 30000;
// What a mate's score loses per ply between it and the root.
constexpr int MATE_PLY = 10;
// Scores at or beyond these magnitudes mean a mate.
constexpr int MATE_BOUND = 20000;
// A bughouse mate that a piece from the partners' board could still block.
constexpr int BLOCKABLE_MATE_SCORE = -18000;
// Such a mate of the engine's opponent where our partner can sit out longer than it can
// wait: nearly lost for it, though not a mate. (The engine's own such wait scores as a mate.)
constexpr int OUTWAITED_SCORE = -19500;
// Below every static score: where a node that may not stand pat starts, and the root scores
// at or below which the game is taken as lost.
constexpr int LOST_SCORE = -10000;
// Mated within nine plies: a bughouse engine sits and waits for pieces rather than move.
constexpr int MATED_SOON = -MATE_SCORE + 9 * MATE_PLY;
// Mated within three plies: a second-best root move this bad leaves no choice.
constexpr int MATED_AT_ONCE = -MATE_SCORE + 3 * MATE_PLY;
// A mate found this close (within five plies) is not kibitzed to the server.
constexpr int CLOSE_MATE = MATE_SCORE - 5 * MATE_PLY;
