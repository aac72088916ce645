#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "board/clock.h"
#include "board/game.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "search/control.h"
#include "search/helpers.h"
#include "search/host.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

namespace {

// A host whose third look at the input raises the stop, as a "?" or a move would.
class StoppingHost : public SearchHost {
public:
    void write(const char*) override {}
    void check() override {
        if (++checks == 3) engine().control.stopSearch = 1;
    }
    bool runKept() override { return false; }
    bool poll() override { return false; }

    int checks = 0;
};

struct ThreadsTest : testing::Test {
    FreshEngine fresh;
    void SetUp() override {
        setUpGameBoard("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[] w KQkq - 6 5");
        engine().game.startMoveClock();
        engine().control.stopSearch = engine().control.searchAgain = engine().control.sitting = engine().control.pondering = 0;
        engine().modes.analyzeMode = engine().modes.forceMode = 0;
        engine().settings.searchThreads = 4;
    }
    void TearDown() override { engine().settings.searchThreads = 1; }

    // A search of the game board's position on the host.
    std::unique_ptr<Search> makeSearch(SearchHost& host) {
        auto s = std::make_unique<Search>(host, engine().control, engine().tables);
        s->board.copyFrom(engine().board);
        return s;
    }
};

}  // namespace

TEST_F(ThreadsTest, HelpersSearchBesideTheMainSearchAndEndWithIt) {
    const int before = threadCount();
    auto s = makeSearch(quietSearchHost());
    SearchLimits limits = engine().searchLimits();
    limits.depth = 7;
    Move out = NO_MOVE;
    int score = 0;
    s->iterativeDeepening(limits, MAX_ITERATIONS, out, score);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    // The helpers' nodes count, and they stop when the main search does.
    const int64_t all = s->total(&Search::nodes);
    EXPECT_GT(all, s->nodes);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(s->total(&Search::nodes), all);
    EXPECT_EQ(threadCountSettledAt(before + 3), before + 3);
    s->endHelpers();
    EXPECT_EQ(threadCountSettledAt(before), before);
    // Fewer threads at the next search: the surplus ends.
    limits.threads = 2;
    s->iterativeDeepening(limits, MAX_ITERATIONS, out, score);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(threadCountSettledAt(before + 1), before + 1);
    s.reset();
    EXPECT_EQ(threadCountSettledAt(before), before);
}

TEST_F(ThreadsTest, AStopFromTheInputEndsTheMainSearchAndEveryHelper) {
    StoppingHost host;
    auto s = makeSearch(host);
    SearchLimits limits = engine().searchLimits();
    limits.analysis = true;
    Move out = NO_MOVE;
    int score = 0;
    // An analysis has no end of its own: only the stop ends it.
    s->iterativeDeepening(limits, MAX_ITERATIONS, out, score);
    EXPECT_EQ(host.checks, 3);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    const int64_t all = s->total(&Search::nodes);
    EXPECT_GT(all, s->nodes);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(s->total(&Search::nodes), all);
}

TEST(BusyMoves, AMoveIsBusyWhileSearchedAndALeaveClearsOnlyItsOwnKey) {
    auto busy = std::make_unique<BusyMoves>();
    const Move move = makeMoveWord(12, 28, PAWN);
    const uint64_t key = BusyMoves::keyOf(0x123456789ULL, WHITE, move);
    EXPECT_FALSE(busy->busy(key));
    busy->enter(key);
    EXPECT_TRUE(busy->busy(key));
    // The same move with the other side to move, or another move, is not the one searched.
    EXPECT_FALSE(busy->busy(BusyMoves::keyOf(0x123456789ULL, BLACK, move)));
    EXPECT_FALSE(busy->busy(BusyMoves::keyOf(0x123456789ULL, WHITE, makeMoveWord(12, 20, PAWN))));
    // Another thread's move that took the slot over stays busy when the first one leaves.
    uint64_t other = 0;
    for (uint64_t position = 1; position < (1 << 22) && !other; position++) {
        const uint64_t candidate = BusyMoves::keyOf(0x123456789ULL + (position << 1), WHITE, move);
        busy->enter(candidate);
        if (!busy->busy(key)) other = candidate;
        else busy->leave(candidate);
    }
    ASSERT_NE(other, 0u);
    busy->leave(key);
    EXPECT_TRUE(busy->busy(other));
    busy->leave(other);
    EXPECT_FALSE(busy->busy(other));
}
