// Make+unmake pairs per second on a busy crazyhouse position.
#include <benchmark/benchmark.h>

#include "support.h"

static int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

static void BM_MakeUnmake(benchmark::State& state) {
    TestBoard b("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1");
    // The moves don't form a line of play: each is made from the set-up position and undone before
    // the next. They cover captures, castling (e1g1), a knight drop and a double pawn step.
    const Move moves[] = {
        makeMoveWord(sq("e5"), sq("f7"), KNIGHT), makeMoveWord(sq("e2"), sq("a6"), BISHOP),
        makeMoveWord(sq("e1"), sq("g1"), KING),   makeMoveWord(sq("f3"), sq("f6"), QUEEN),
        makeMoveWord(DROP_FROM, sq("d6"), KNIGHT), makeMoveWord(sq("d5"), sq("e6"), PAWN),
        makeMoveWord(sq("g2"), sq("h3"), PAWN),   makeMoveWord(sq("a2"), sq("a4"), PAWN),
    };
    for (auto _ : state) {
        for (Move m : moves) {
            b->makeMove(m);
            b->unmakeMove();
        }
    }
    // The 8 is the length of moves and must change with it: 1000 iterations count as 8000 pairs.
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_MakeUnmake);
