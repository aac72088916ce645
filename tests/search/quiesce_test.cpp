#include "eval/evaluation.h"
#include "partner/movechoice.h"
#include "search/quiesce.h"
#include "support.h"

namespace {

int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

Move word(const Board& b, const char* text) {
    int from = sq(text);
    return makeMoveWord(from, sq(text + 2), b.square[from]);
}

// searchBoard set from FEN text.
void searchFrom(const char* fen) {
    TestBoard b(fen);
    searchBoard.copyFrom(*b);
}

const char* const PAWN_TAKES_KNIGHT = "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1";

}  // namespace

TEST(Quiesce, ResolvesGoodCapturesAndStandsPatOtherwise) {
    stopSearch = 0;
    // Pawn takes knight, pawn takes back: the line ends where no capture is left.
    searchFrom(PAWN_TAKES_KNIGHT);
    int64_t nodes = quiesceNodes;
    int score = quiesce(-32000, 32000, 0);
    EXPECT_EQ(quiesceNodes - nodes, 2);
    searchBoard.makeMove(word(searchBoard, "e4d5"));
    searchBoard.makeMove(word(searchBoard, "c6d5"));
    EXPECT_EQ(score, eval(searchBoard, false));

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
        searchFrom(c.fen);
        nodes = quiesceNodes;
        EXPECT_EQ(quiesce(-32000, 32000, 0), eval(searchBoard, false));
        EXPECT_EQ(quiesceNodes - nodes, c.nodes);
    }
}

TEST(Quiesce, CutOffsAndLimits) {
    stopSearch = 0;
    searchFrom(PAWN_TAKES_KNIGHT);
    const int standPat = eval(searchBoard, false);
    int64_t nodes = quiesceNodes;
    EXPECT_EQ(quiesce(-32000, standPat, 0), standPat);  // fails high before any capture
    EXPECT_EQ(quiesceNodes - nodes, 1);

    nodes = quiesceNodes;
    EXPECT_EQ(quiesce(-32000, 32000, SEARCH_PLIES), standPat);
    EXPECT_EQ(quiesceNodes, nodes);
    EXPECT_GT(quiesce(-32000, 32000, SEARCH_PLIES - 1), standPat);

    nodes = quiesceNodes;
    searchBoard.ply_ = LAST_MOVE_PLY + 1;  // the game's history is full: no move can be made
    EXPECT_EQ(quiesce(-32000, 32000, 0), standPat);
    EXPECT_EQ(quiesceNodes, nodes);
    searchBoard.ply_ = 1;

    stopSearch = 1;
    nodes = quiesceNodes;
    EXPECT_EQ(quiesce(-32000, 32000, 0), standPat);
    EXPECT_EQ(quiesceNodes, nodes);
    stopSearch = 0;

    // The side that has just moved left its king attacked.
    searchFrom("k3r3/8/8/8/8/2r5/4N3/4K3 w - - 0 1");
    searchBoard.makeMove(word(searchBoard, "e2c3"));
    EXPECT_EQ(quiesce(-32000, 32000, 1), 32000);
}
