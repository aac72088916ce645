// Each move generator, the evasions and the legal-move list, in moves listed per second.
#include <benchmark/benchmark.h>

#include "support.h"

static const char* const POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1",
    "r1b2rk1/ppp2ppp/2n2q2/3pp3/1bPP4/2N1PN2/PP3PPP/R2QKB1R[Bn] w KQ - 0 8",
    "2kr3r/ppp2ppp/2n5/3qp3/1b1P4/2N2Q2/PPP2PPP/R1B1K2R[RPPbn] b KQ - 0 12",
};
// Side to move in check, with pieces in hand to interpose.
static const char* const IN_CHECK = "r3k2r/ppp2ppp/8/1B1qp3/3P4/2N2Q2/PPP2PPP/R3K2R[RNPbnp] b KQkq - 0 12";

template <int (*generate)(Board&, Move*)>
static void runGenerator(benchmark::State& state, const char* fen) {
    TestBoard b(fen);
    Move list[MOVE_LIST_SIZE];
    int64_t moves = 0;
    for (auto _ : state) {
        moves += generate(*b, list);
        benchmark::DoNotOptimize(list[0]);
    }
    state.SetItemsProcessed(moves);
}

static void BM_Captures(benchmark::State& s) { runGenerator<generateCaptures>(s, POSITIONS[s.range(0)]); }
static int quietMoves(Board& b, Move* list) { return generateQuietMoves(b, list); }
static void BM_QuietMoves(benchmark::State& s) { runGenerator<quietMoves>(s, POSITIONS[s.range(0)]); }
// A lone king with a rook and pieces in hand against it: checks by moves and drops.
static const char* const CHECKS = "4k3/8/8/8/8/8/3R4/4K3[QNB] w - - 0 1";
static void BM_SafeChecks(benchmark::State& s) {
    runGenerator<generateSafeChecks>(s, s.range(0) < 3 ? POSITIONS[s.range(0)] : CHECKS);
}
static void BM_Underpromotions(benchmark::State& s) {
    runGenerator<generateUnderpromotions>(s, "r3k3/1P4P1/8/8/8/8/6p1/4K2R w K - 0 1");
}
static int legalMoves(Board& b, Move* list) { return generateLegalMoves(b, list); }
static void BM_LegalMoves(benchmark::State& s) { runGenerator<legalMoves>(s, POSITIONS[s.range(0)]); }
static void BM_EvasionCaptures(benchmark::State& s) { runGenerator<generateEvasionCaptures>(s, IN_CHECK); }
static void BM_EvasionQuiet(benchmark::State& s) { runGenerator<generateEvasionQuiet>(s, IN_CHECK); }

BENCHMARK(BM_Captures)->DenseRange(0, 2);
BENCHMARK(BM_QuietMoves)->DenseRange(0, 2);
BENCHMARK(BM_SafeChecks)->DenseRange(0, 3);
BENCHMARK(BM_Underpromotions);
BENCHMARK(BM_LegalMoves)->DenseRange(0, 2);
BENCHMARK(BM_EvasionCaptures);
BENCHMARK(BM_EvasionQuiet);
