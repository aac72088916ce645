// Counting the leaves of the legal-move tree: a check of the move generator and a benchmark.
#pragma once

#include <cstdint>

class Board;
class Engine;

// The number of leaves of the legal-move tree of the given depth (1 at depth 0).
uint64_t perft(Board& board, int depth);

// The mode "perft <depth> [<fen>] [bughouse]": per root move "<move>: <count>", then
// "Nodes: <total>" and "Time: <ms> ms". Returns the process exit status.
int runPerft(Engine& engine, int argc, char** argv);
