#include "engine/engine.h"
#include "eval/evaluation.h"
#include <memory>

#include "search/control.h"
#include "search/host.h"
#include "search/search.h"
#include "support.h"

namespace {

int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

Move word(const Board& b, const char* text) {
    int from = sq(text);
    return makeMoveWord(from, sq(text + 2), b.square[from]);
}

// A search of the position set from FEN text.
std::unique_ptr<Search> searchFrom(const char* fen) {
    TestBoard b(fen);
    auto search = std::make_unique<Search>(searchHost(), engine().control, engine().tables);
    search->board.copyFrom(*b);
    return search;
}

const char* const PAWN_TAKES_KNIGHT = "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1";

}  // namespace

// Each case searches on an engine of its own.
class Quiesce : public ::testing::Test {
protected:
    FreshEngine fresh;
};

TEST_F(Quiesce, ResolvesGoodCapturesAndStandsPatOtherwise) {
    engine().control.stopSearch = 0;
    // Pawn takes knight, pawn takes back: the line ends where no capture is left.
    auto s = searchFrom(PAWN_TAKES_KNIGHT);
    int64_t nodes = s->quiesceNodes;
    int score = s->quiesce(-32000, 32000, 0);
    EXPECT_EQ(s->quiesceNodes - nodes, 2);
    s->board.makeMove(word(s->board, "e4d5"));
    s->board.makeMove(word(s->board, "c6d5"));
    EXPECT_EQ(score, eval(s->board, false));

    struct Case {
        const char* fen;
        int nodes;  // quiescence nodes counted
    } standPat[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},  // nothing to take
        {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", 1},                       // only a losing capture
        {"k3r3/8/8/8/8/2r5/4N3/4K3 w - - 0 1", 1},                        // only a pinned knight's
    };
    for (const Case& c : standPat) {
        SCOPED_TRACE(c.fen);
        s = searchFrom(c.fen);
        nodes = s->quiesceNodes;
        EXPECT_EQ(s->quiesce(-32000, 32000, 0), eval(s->board, false));
        EXPECT_EQ(s->quiesceNodes - nodes, c.nodes);
    }
}

TEST_F(Quiesce, CutOffsAndLimits) {
    engine().control.stopSearch = 0;
    auto s = searchFrom(PAWN_TAKES_KNIGHT);
    const int standPat = eval(s->board, false);
    int64_t nodes = s->quiesceNodes;
    EXPECT_EQ(s->quiesce(-32000, standPat, 0), standPat);  // fails high before any capture
    EXPECT_EQ(s->quiesceNodes - nodes, 1);

    nodes = s->quiesceNodes;
    EXPECT_EQ(s->quiesce(-32000, 32000, SEARCH_PLIES), standPat);
    EXPECT_EQ(s->quiesceNodes, nodes);
    EXPECT_GT(s->quiesce(-32000, 32000, SEARCH_PLIES - 1), standPat);

    nodes = s->quiesceNodes;
    s->board.ply_ = LAST_MOVE_PLY + 1;  // the game's history is full: no move can be made
    EXPECT_EQ(s->quiesce(-32000, 32000, 0), standPat);
    EXPECT_EQ(s->quiesceNodes, nodes);
    s->board.ply_ = 1;

    engine().control.stopSearch = 1;
    nodes = s->quiesceNodes;
    EXPECT_EQ(s->quiesce(-32000, 32000, 0), standPat);
    EXPECT_EQ(s->quiesceNodes, nodes);
    engine().control.stopSearch = 0;

    // The side that has just moved left its king attacked.
    s = searchFrom("k3r3/8/8/8/8/2r5/4N3/4K3 w - - 0 1");
    s->board.makeMove(word(s->board, "e2c3"));
    EXPECT_EQ(s->quiesce(-32000, 32000, 1), 32000);
}
