// Iterative deepening to a fixed depth from a cleared table over a fixed set of positions,
// in nodes (search and quiescence) per second. Thinking output goes to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/host.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

static const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1",
    "r1b2rk1/ppp2ppp/2n2q2/3pp3/1bPP4/2N1PN2/PP3PPP/R2QKB1R[Bn] w KQ - 0 8",
    "2kr3r/ppp2ppp/2n5/3qp3/1b1P4/2N2Q2/PPP2PPP/R1B1K2R[RPPbn] b KQ - 0 12",
};

static void BM_SearchToDepth(benchmark::State& state) {
    static bool allocated = false;
    // The tables outlive a single run, so they are allocated once and reused. Zero means success;
    // after a failure the flag stays false and the next run tries again.
    if (!allocated) allocated = allocateTables(engine().tables, 16 << 20) == 0;
    TestBoard b(POSITIONS[state.range(0)]);
    // A clock long enough that only the depth limit ends the search.
    b->setTimeLeft(WHITE, 1 << 30);
    b->setTimeLeft(BLACK, 1 << 30);
    b->setComputerColor(b->sideToMove());
    SearchLimits limits = engine().searchLimits();
    limits.depth = int(state.range(1));
    auto search = std::make_unique<Search>(quietSearchHost(), engine().control, engine().tables);
    // Keeps a second descriptor for the real standard output, so that it can be put back after the
    // loop, before the function returns.
    const int savedOut = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    int64_t nodes = 0;
    for (auto _ : state) {
        // Without this, later iterations would find the results of earlier ones and search fewer
        // nodes. Clearing lies inside the loop, so its time is measured too.
        clearTransTable(engine().tables.trans);
        engine().board.copyFrom(*b);
        engine().game.startMoveClock();
        search->board.copyFrom(*b);
        engine().control.stopSearch = 0;
        // Counting the difference keeps nodes from earlier iterations from being added again.
        const int64_t before = search->nodes + search->quiesceNodes;
        Move out;
        int score;
        search->iterativeDeepening(limits, 32, out, score);
        benchmark::DoNotOptimize(out);
        nodes += search->nodes + search->quiesceNodes - before;
    }
    dup2(savedOut, STDOUT_FILENO);
    close(devNull);
    close(savedOut);
    state.SetItemsProcessed(nodes);
    // kAvgIterations divides by the iteration count: 3,000,000 nodes over 3 iterations show as
    // 1,000,000.
    state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kAvgIterations);
}
// The product gives six runs, three positions at depths 8 and 10; range(0) is the position and
// range(1) the depth.
BENCHMARK(BM_SearchToDepth)->ArgsProduct({{0, 1, 2}, {8, 10}})->Unit(benchmark::kMillisecond);
