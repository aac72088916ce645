/*
 * Searches a fixed set of positions to one depth and adds up the nodes, to measure both the size
 * of the search and its speed. runBench reads the arguments and sets the engine's threads and
 * style; benchNodes then pins the parameters, makes tables if there are none and runs the
 * positions in turn through searchPosition. Each starts as a new game with move history and
 * transposition table cleared, so that it gains nothing from the one before. The engine keeps the
 * bench's settings afterwards.
 */
#include "tools/bench.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/board.h"
#include "board/clock.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/host.h"
#include "search/transtable.h"

namespace {

struct BenchPosition {
    const char* fen;
    bool bughouse;
};

// The start position is searched under both variants. The total is the sum over this list, so
// adding or changing a position makes it no longer comparable with earlier totals.
const BenchPosition positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", false},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3", false},
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[] w KQkq - 6 5", false},
    {"r1b1k2r/ppp2ppp/2n2n2/3qp3/1b6/2NP1N2/PPP2PPP/R1BQKB1R[Pp] w KQkq - 0 7", false},
    {"r2q1rk1/ppp2ppp/2np1n2/4p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1[NBnb] w - - 0 9", false},
    {"r1b2rk1/pp3ppp/2n5/3p4/3P4/2PB1N2/P4PPP/R2QK2R[QNPPbbp] b KQ - 0 12", false},
    {"2kr3r/ppp2ppp/2n1bn2/4q3/4P3/2N1B3/PPP1QPPP/2KR3R[RNPbpp] w - - 0 14", false},
    {"r1bq1rk1/pppp1Bpp/2n2n2/2b1p3/4P3/5N2/PPPP1PPP/RNBQK2R[P] b KQ - 0 5", false},
    {"6k1/5ppp/8/8/8/8/5PPP/6K1[RRn] w - - 0 1", false},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", true},
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[Pp] w KQkq - 6 5", true},
    {"r4rk1/1pp2ppp/p1np4/4p3/2B1P1n1/2NP4/PPP2PPP/R1B2RK1[QBNPqbp] w - - 0 13", true},
    {"r2q1rk1/ppp2ppp/2np1n2/4p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1[NBPnbp] b - - 0 9", true},
};

// Parameters that start-up draws at random, pinned to the middle of their ranges.
void pinParameters(Engine& engine) {
    setParameterDefaults(engine, true);
    engine.modes.ratingDifference = 0;
    // With learning off learnProbe returns 0, so scores from earlier games cannot change the node
    // count.
    engine.modes.learnEnabled = 0;
    engine.modes.analyzeMode = engine.modes.forceMode = engine.modes.xboardMode = 0;
}

// Searches one position to the depth as a new game; returns its nodes, with its move and score.
uint64_t searchPosition(Engine& engine, const BenchPosition& position, int depth, Move& move, int& score) {
    engine.newGame();
    engine.search().moveHistory.clear();
    clearTransTable(engine.tables.trans);
    engine.board.setVariant(position.bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
    // A position that cannot be set up counts 0 nodes and leaves move and score as the caller set
    // them.
    if (setupFromFen(engine.board, position.fen) != 0) return 0;
    engine.game.setComputerColor(engine.board.sideToMove());
    engine.game.startMoveClock();
    SearchLimits limits = engine.searchLimits();
    // A nonzero depth without a given clock makes clockIgnored true, so time does not cut the
    // search short.
    limits.depth = depth;
    const Engine::Found found = engine.go(limits);
    move = found.move;
    score = found.score;
    return found.nodes;
}

}  // namespace

uint64_t benchNodes(Engine& engine, int depth, bool verbose, double* branching) {
    double logBranching = 0;
    int branchingCount = 0;
    if (depth <= 0) depth = BENCH_DEFAULT_DEPTH;
    initAttackTables();
    pinParameters(engine);
    buildSquareTables();
    std::string told;
    // A table already made keeps its size, and node counts can vary with that size.
    if (!engine.tables.trans.allocated()) allocateTables(engine.tables, MIN_TABLE_BYTES, told);
    const Search& search = engine.search();
    uint64_t total = 0;
    int index = 0;
    for (const BenchPosition& position : positions) {
        Move move = NO_MOVE;
        int score = 0;
        uint64_t nodes = searchPosition(engine, position, depth, move, score);
        total += nodes;
        // The counts lie two iterations apart, so half the logarithm of their ratio is the growth
        // of one: 90000 after 10000 is a factor of 9, or 3 per iteration. Positions without growth
        // between them are left out.
        const int64_t last = search.nodesAtIteration(depth - 1), before = search.nodesAtIteration(depth - 3);
        if (last > before && before > 0) {
            logBranching += std::log(double(last) / double(before)) / 2;
            branchingCount++;
        }
        index++;
        if (verbose)
            outputFormat("Position %2d: %-6s %6d %10llu  %s%s\n", index, isMove(move) ? moveText(move).c_str() : "none",
                         score, (unsigned long long)nodes, position.fen, position.bughouse ? " bughouse" : "");
    }
    // The mean of the logarithms gives the geometric mean: factors 2 and 8 average to 4.
    if (branching) *branching = branchingCount ? std::exp(logBranching / branchingCount) : 0;
    return total;
}

// The whole number of text within low and high, or -1 after saying what it should be.
static int benchArgument(const char* text, const char* what, int low, int high) {
    // strtol sets errno on overflow but does not reset it, so an old error would otherwise refuse
    // a good number.
    errno = 0;
    char* end;
    long n = std::strtol(text, &end, 10);
    if (end == text || *end || errno || n < low || n > high) {
        std::fprintf(stderr, "bench: malformed %s: %s (a whole number from %d to %d)\n", what, text, low, high);
        return -1;
    }
    return int(n);
}

int runBench(Engine& e, int argc, char** argv) {
    int depth = argc > 2 ? benchArgument(argv[2], "depth", 0, MAX_ITERATIONS - 1) : 0;
    int threads = argc > 3 ? benchArgument(argv[3], "thread count", 1, MAX_SEARCH_THREADS) : 1;
    // Both arguments are read before this test, so each malformed one is reported; -1 lies below
    // either range.
    if (depth < 0 || threads < 0) return 1;
    if (argc > 4) {
        const int style = styleFromName(argv[4]);
        if (style < 0) {
            std::fprintf(stderr, "bench: unknown style: %s (classic or modern)\n", argv[4]);
            return 1;
        }
        e.settings.searchStyle = style;
    }
    e.settings.searchThreads = threads;
    const double start = clockMs();
    double branching = 0;
    const uint64_t nodes = benchNodes(e, depth, true, &branching);
    const double elapsed = clockMs() - start;
    outputFormat("\nNodes searched: %llu\n", (unsigned long long)nodes);
    outputFormat("Nodes/second: %llu\n", (unsigned long long)(elapsed > 0 ? nodes * 1000.0 / elapsed : 0));
    if (branching > 0)
        outputFormat("Branching factor: %.2f (nodes per extra iteration over the last two)\n", branching);
    return 0;
}
