// Pondering: searching the opponent's replies on the opponent's time (crazyhouse).
#pragma once

// Searches every legal reply of the opponent on the game board to growing depth, so that the
// transposition table holds results for the position after the actual reply. Returns when
// stopSearch is set, true once every depth has been searched. Leaves searchBoard a copy of
// the game board.
bool ponder();
