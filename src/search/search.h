// The alpha-beta search below the root, on searchBoard, with depth in quarter plies.
#pragma once

#include <cstdint>

#include "board/types.h"

class Board;

constexpr int MAX_SEARCH_PLY = 48;  // rows of plyMoves, pv and pvLength
constexpr int INFINITE_SCORE = 32000;
// Scores at or beyond these magnitudes mean a mate.
constexpr int MATE_BOUND = 20000;

// Best line found below each search ply.
extern Move pv[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
extern int pvLength[MAX_SEARCH_PLY];
// Calls of search since the move decision began.
extern int64_t searchNodes;
// The current iteration of iterative deepening, 1-based.
extern int iteration;
// Deepest ply reached by search or quiescence since the move decision began.
extern int selDepth;

// Score of searchBoard for its side to move; 32000 when the side that has just moved left its
// king attacked. Meaningless once stopSearch is set.
int search(int alpha, int beta, int depth, int searchPly, int afterNull);
// Searches one kind of move list at a node (0 all captures, 1 good captures, 2 safe checks),
// updating the node's window and best in place; returns 1 on a cut-off.
int searchList(int& alpha, int& beta, int& best, Move& bestMove, int depth, int searchPly, Move skip, int kind);

void makeNullMove(Board& board);
void unmakeNullMove(Board& board);
void setPlyInCheck(Board& board, int flag);

// Whether a move word from the table can be made on the board: the piece stands there (or is in
// hand for a drop onto an empty square), the step is one the piece can make, no own piece or
// king is captured. A key collision must never make an impossible move.
bool hashMoveIsPlayable(const Board& board, Move m);
