#include <gtest/gtest.h>

#include <unistd.h>

#include "rules.h"

namespace {

const char* const FAIRY_STOCKFISH = "/usr/games/fairy-stockfish";

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
        ASSERT_TRUE(oracle.start(FAIRY_STOCKFISH, "crazyhouse"));
    }
    void TearDown() override { oracle.finish(); }
    BoardPosition at(const std::string& fen) {
        BoardPosition p;
        EXPECT_TRUE(p.setFen(fen)) << fen;
        return p;
    }
    RulesOracle oracle;
};

}  // namespace

// Without a legal move a side waits while a dropped piece could save it; only a check that no
// drop can answer is mate.
TEST_F(Rules, NoLegalMoveIsMateOnlyWhenNoDropCouldHelp) {
    const struct {
        const char* fen;
        BoardStatus status;
    } cases[] = {
        {"k7/8/8/8/8/8/6PP/r6K[] w - - 0 1", BoardStatus::WAITING},   // a rook's check could be blocked
        {"k7/8/8/8/8/8/6PP/r6K[N] w - - 0 1", BoardStatus::PLAYING},  // and is, with a knight in hand
        {"k7/8/8/8/8/8/5nPP/6RK[] w - - 0 1", BoardStatus::MATED},    // a knight's check cannot be
        {"k7/8/8/8/8/8/5nPP/6RK[QRBNP] w - - 0 1", BoardStatus::MATED},
        {"7k/8/8/8/8/8/8/7K[] w - - 0 1", BoardStatus::PLAYING},
    };
    for (const auto& c : cases) {
        Judgement j;
        ASSERT_TRUE(judgeBoard(oracle, at(c.fen), j)) << c.fen;
        EXPECT_EQ(int(j.status), int(c.status)) << c.fen;
    }
}

// What goes over to the partner's board: the piece taken, a promoted piece as a pawn.
TEST_F(Rules, CapturedPiecesAndPromotedOnesGoOverAsPawns) {
    const struct {
        const char* fen;
        const char* move;
        char piece;
    } cases[] = {
        {"r3k3/8/8/8/8/8/8/Q3K3[] b - - 0 1", "a8a1", 'Q'},
        {"r3k3/8/8/8/8/8/8/Q~3K3[] b - - 0 1", "a8a1", 'P'},   // a promoted queen
        {"4k3/8/8/3pP3/8/8/8/4K3[] w - d6 0 1", "e5d6", 'P'},  // en passant, onto an empty square
        {"4k3/8/8/8/8/8/8/R3K3[n] w - - 0 1", "a1a5", 0},
        {"4k3/8/8/8/8/8/8/R3K3[n] b - - 0 1", "N@a2", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(capturedPiece(at(c.fen), c.move), c.piece) << c.fen << " " << c.move;
}

// A promotion marks its square; the mark moves with the piece and goes when it is taken.
TEST_F(Rules, PromotedPiecesAreFollowedAcrossMoves) {
    BoardPosition p = at("4k3/1P6/8/8/8/8/8/4K3[Nq] w - - 0 1");
    const char* moves[] = {"b7b8q", "e8e7", "b8b4", "Q@c5", "b4c5"};
    const char* expected[] = {"1Q~2k3/8/8/8/8/8/8/4K3[Nq]", "1Q~6/4k3/8/8/8/8/8/4K3[Nq]",
                              "8/4k3/8/8/1Q~6/8/8/4K3[Nq]", "8/4k3/8/2q5/1Q~6/8/8/4K3[N]",
                              "8/4k3/8/2Q~5/8/8/8/4K3[N]"};
    for (int i = 0; i < 5; i++) {
        Examination after;
        ASSERT_TRUE(oracle.examineFen(p.fen(false), {moves[i]}, after)) << moves[i];
        p = positionAfter(p, moves[i], after.fen);
        EXPECT_EQ(p.fen().substr(0, p.fen().find(' ')), expected[i]) << moves[i];
    }
    // The capture of b4c5 gives the mover nothing on this board: its partner gets the queen.
    EXPECT_EQ(p.holding(), "[N] []");
}
