// The "bench" mode: a fixed set of positions searched to a fixed depth, whose node count
// is the engine's search signature.
#pragma once

#include <cstdint>

class Engine;

// Depth of "bench" without a depth (or with 0).
constexpr int BENCH_DEFAULT_DEPTH = 10;

// Searches every bench position to depth on engine, each as a new game with the tables and
// history cleared and the random parameters at their middle values; writes one line per
// position when verbose is set. Returns the nodes searched.
// branching, when given, gets the geometric mean over the positions of the nodes each of the
// last two iterations cost over the one before.
uint64_t benchNodes(Engine& engine, int depth, bool verbose, double* branching = nullptr);

// The mode "bench [depth] [threads]": one line per position, then "Nodes searched: N" and
// "Nodes/second: N". Returns the process exit status.
int runBench(Engine& engine, int argc, char** argv);
