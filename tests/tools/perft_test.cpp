#include "tools/perft.h"
#include "support.h"

TEST(Perft, CrazyhouseStartPosition) {
    TestBoard b;
    const uint64_t expected[] = {1, 20, 400, 8902, 197281};
    for (int depth = 0; depth <= 4; depth++) EXPECT_EQ(perft(*b, depth), expected[depth]) << depth;
    Board before;
    before.copyFrom(*b);
    perft(*b, 3);
    EXPECT_TRUE(samePosition(before, *b));
}

// With empty hands bughouse rules play like chess (captured pieces leave the board), so the
// published chess perft counts apply.
TEST(Perft, BughouseWithEmptyHandsCountsLikeChess) {
    struct Case {
        const char* fen;
        int depth;
        uint64_t nodes;
    } cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[] w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8[] w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1[] w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R[] w KQ - 1 8", 3, 62379},
    };
    for (const Case& c : cases) {
        TestBoard b(c.fen, true);
        EXPECT_EQ(perft(*b, c.depth), c.nodes) << c.fen;
    }
}
