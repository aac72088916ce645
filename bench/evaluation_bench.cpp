// Static evaluations and quiescence nodes per second on busy crazyhouse positions.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "eval/evaluation.h"
#include "partner/movechoice.h"
#include "search/control.h"
#include "search/host.h"
#include "search/search.h"
#include "support.h"

// The benchmark argument indexes this array, so DenseRange(0, 2) below must change with the number
// of entries.
static const char* const POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1",
    "r1b2rk1/ppp2ppp/2n2q2/3pp3/1bPP4/2N1PN2/PP3PPP/R2QKB1R[Bn] w KQ - 0 8",
    "2kr3r/ppp2ppp/2n5/3qp3/1b1P4/2N2Q2/PPP2PPP/R1B1K2R[RPPbn] b KQ - 0 12",
};

static void BM_Eval(benchmark::State& state) {
    TestBoard b(POSITIONS[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(eval(*b, false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Eval)->DenseRange(0, 2);

static void BM_Quiesce(benchmark::State& state) {
    TestBoard b(POSITIONS[state.range(0)]);
    auto search = std::make_unique<Search>(quietSearchHost(), engine().control, engine().tables);
    search->board.copyFrom(*b);
    // The control block belongs to the engine and is shared with the search, so the stop flag is
    // cleared here rather than taken as found.
    engine().control.stopSearch = 0;
    long calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search->quiesce(-32000, 32000, 0));
        calls++;
    }
    // Items are quiescence nodes, not calls, so the reported rate is nodes per second. With 500
    // nodes over 10 calls the counter below shows 50.
    state.SetItemsProcessed(search->quiesceNodes);
    state.counters["nodes/call"] = double(search->quiesceNodes) / double(calls);
}
BENCHMARK(BM_Quiesce)->DenseRange(0, 2);
