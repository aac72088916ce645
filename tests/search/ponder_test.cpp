#include <cstdio>
#include <memory>
#include <string>

#include "board/clock.h"
#include "board/game.h"
#include "driver/state.h"
#include "driver/thinking.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/host.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

std::unique_ptr<Search> s;

// The game board at a crazyhouse position with the engine's opponent to move.
void setUpGame(const char* fen) {
    setUpGameBoard(fen);
    engine().game.setComputerColor(otherColor(engine().board.sideToMove()));
    engine().modes.gameInProgress = 0;
    engine().control.stopSearch = 0;
}

// The position pondered on by a new search; what it wrote.
std::string ponderOn(const char* fen) {
    setUpGame(fen);
    s = std::make_unique<Search>(searchHost(), engine().control, engine().tables);
    s->setReporter(faceReporter());
    s->board.copyFrom(engine().board);
    CaptureStdout();
    s->ponder(engine().searchLimits());
    return GetCapturedStdout();
}

}  // namespace

// Each case ponders on an engine of its own; the search made beside it goes with it.
class Ponder : public ::testing::Test {
protected:
    void TearDown() override { s.reset(); }
    FreshEngine fresh;
};

TEST_F(Ponder, OneLinePerPassFromTheSixthThenTheLastDepth) {
    // Bare kings: every depth is quick, so the ponder runs through all 31 passes.
    const std::string text = ponderOn("8/8/8/3k4/8/8/8/3K4[] w - - 0 1");
    int passes = 0;
    for (size_t at = text.find("pondering "); at != std::string::npos; at = text.find("pondering ", at + 1)) {
        char move[8];
        int score, pass, shallowest;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "pondering %7s %d [%d-%d]", move, &score, &pass, &shallowest), 4)
            << text;
        EXPECT_EQ(pass, 6 + passes) << text;
        EXPECT_LE(shallowest, pass) << text;
        passes++;
    }
    EXPECT_EQ(passes, 26) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "]\n");
    EXPECT_EQ(engine().control.pondering, 0);
    // The search board is left as it was.
    EXPECT_TRUE(samePosition(s->board, engine().board));
}

TEST_F(Ponder, NothingWhenTheOpponentCannotMove) {
    // Stalemated opponent: no replies to search.
    EXPECT_EQ(ponderOn("k7/2Q5/1K6/8/8/8/8/8[] b - - 0 1"), "");
    EXPECT_EQ(engine().control.pondering, 0);
}

// The input's thread may stop the ponder as the search's thread starts it: the stop holds.
TEST_F(Ponder, AStopRaisedAsItBeginsHolds) {
    setUpGame("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[] w KQkq - 6 5");
    s = std::make_unique<Search>(searchHost(), engine().control, engine().tables);
    s->board.copyFrom(engine().board);
    engine().control.stopSearch = 1;
    EXPECT_EQ(s->ponder(engine().searchLimits()), PonderEnd::STOPPED);
    EXPECT_EQ(s->total(&Search::nodes), 0);
    engine().control.stopSearch = 0;
}

namespace {
// A host whose line (the opponent's move) arrives once the search has counted a given number
// of nodes; its look at the input then stops the search, as the move would.
class MoveArrivesHost : public SearchHost {
public:
    void write(const char*) override {}
    void check() override {
        if (!lineWaiting()) return;
        nodesWhenSeen = search->nodes;
        engine().control.stopSearch = 1;
    }
    bool runKept() override { return false; }
    bool poll() override { return false; }
    bool lineWaiting() override { return search->nodes >= arrivesAt; }

    Search* search = nullptr;
    int64_t arrivesAt = 0;
    int64_t nodesWhenSeen = -1;
};
}  // namespace

TEST_F(Ponder, ALineIsSeenWithinAFewHundredNodesOfItsArrival) {
    setUpGame("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[] w KQkq - 6 5");
    MoveArrivesHost host;
    Search search(host, engine().control, engine().tables);
    search.board.copyFrom(engine().board);
    host.search = &search;
    // Between the search's regular looks, which come every 20,000 nodes.
    for (int64_t arrivesAt : {5000, 31234}) {
        clearTransTable(engine().tables.trans);
        search.nodes = 0;
        host.arrivesAt = arrivesAt;
        host.nodesWhenSeen = -1;
        engine().control.stopSearch = 0;
        EXPECT_EQ(search.ponder(engine().searchLimits()), PonderEnd::STOPPED);
        EXPECT_GE(host.nodesWhenSeen, arrivesAt);
        EXPECT_LE(host.nodesWhenSeen, arrivesAt + 256) << arrivesAt;
    }
    engine().control.stopSearch = 0;
}

namespace {
// A host with a line always waiting, which counts the search's calls.
class CountingHost : public SearchHost {
public:
    void write(const char*) override {}
    void check() override { calls++; }
    bool runKept() override { return false; }
    bool poll() override { return false; }
    bool lineWaiting() override { return ++calls > 0; }
    int calls = 0;
};

// Stops the search at the status asked for, or at the first look with its time up, or at
// the third look.
class StoppingReporter : public Reporter {
public:
    explicit StoppingReporter(SearchControl& control) : control_(control) {}
    void looked(const StatusReport&) override {
        looks++;
        if (control_.timeUp || looks == 3) control_.stopSearch = 1;
    }
    void statusAsked(const StatusReport& report) override {
        asked = report;
        control_.stopSearch = 1;
    }
    StatusReport asked{};
    int looks = 0;

private:
    SearchControl& control_;
};
}  // namespace

// On a thread of its own (the flag says so), a search serves what is asked of it within a few
// hundred nodes and stops itself at its node limit, without a call to its host; a sitting
// search only says that its time is up, for whoever runs it to decide.
TEST_F(Ponder, OnItsOwnThreadASearchServesTheRequestsAndNeverCallsItsHost) {
    setUpGame("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R[] w KQkq - 6 5");
    SearchControl& control = engine().control;
    CountingHost host;
    StoppingReporter reporter(control);
    Search search(host, control, engine().tables);
    search.setReporter(reporter);
    search.board.copyFrom(engine().board);
    control.ownThread = true;
    control.asked.status = 1;
    control.asked.askPonderHit(1234, clockMs());
    EXPECT_EQ(search.ponder(engine().searchLimits()), PonderEnd::STOPPED);
    EXPECT_GT(reporter.asked.nodes, 0);
    EXPECT_LE(reporter.asked.nodes, 256);
    EXPECT_FALSE(control.asked.any());
    EXPECT_EQ(search.limits.moveTime, 1234);
    EXPECT_EQ(int(search.timeManager.budget()), 1234);
    EXPECT_EQ(control.timeUp, 0);

    SearchLimits limits = engine().searchLimits();
    limits.nodeLimit = 1000;
    for (int sitting : {0, 1}) {
        control.stopSearch = 0;
        control.sitting = sitting;
        reporter.looks = 0;
        EXPECT_EQ(search.ponder(limits), PonderEnd::STOPPED);
        EXPECT_EQ(reporter.looks, 1) << sitting;
        EXPECT_EQ(control.timeUp, sitting);
    }
    EXPECT_EQ(host.calls, 0);
    control.ownThread = false;
    control.timeUp = control.sitting = control.stopSearch = 0;
}
