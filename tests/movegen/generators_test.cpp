#include <string>
#include <vector>

#include "board/notation.h"
#include "movegen/generators.h"
#include "support.h"

// The texts of a generated list, after checking that the count matches the end slot.
static std::vector<std::string> run(Board& b, int (*generator)(Board&, Move*)) {
    Move list[MOVE_LIST_SIZE];
    for (Move& m : list) m = 0x12345;  // the generator must mark its end slot itself
    int n = generator(b, list);
    int marked = 0;
    while (isMove(list[marked])) marked++;
    EXPECT_EQ(n, marked);
    return moveTexts(list, n);
}

using Texts = std::vector<std::string>;

// The quiet moves in the order of a history just reset.
static int quietMoves(Board& b, Move* list) { return generateQuietMoves(b, list); }

TEST(Generators, StartPositionQuietOrder) {
    TestBoard b;
    EXPECT_EQ(run(*b, quietMoves),
              (Texts{"d2d3", "e2e3", "d2d4", "e2e4", "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3",
                     "c2c3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4", "c2c4", "f2f4", "g2g4", "h2h4"}));
    EXPECT_TRUE(run(*b, generateCaptures).empty());
    EXPECT_TRUE(run(*b, generateUnderpromotions).empty());
    EXPECT_TRUE(run(*b, generateSafeChecks).empty());
}

TEST(Generators, PromotionsSplitBetweenGenerators) {
    // Pawn b7 can push to b8 or take the rook on a8; the knight on c8 is a further target.
    TestBoard b("r1n1k3/1P6/8/8/8/8/8/4K3[] w - - 0 1");
    EXPECT_EQ(run(*b, generateCaptures),
              (Texts{"b7b8Q", "b7a8Q", "b7c8Q", "b7b8N", "b7a8N", "b7c8N"}));
    EXPECT_EQ(run(*b, generateUnderpromotions),
              (Texts{"b7b8R", "b7a8R", "b7c8R", "b7b8B", "b7a8B", "b7c8B"}));
    for (const auto& t : run(*b, quietMoves)) EXPECT_NE(t[0], 'b') << t;
    // Black promotes on the first rank.
    TestBoard black("4k3/8/8/8/8/8/6p1/4K2R[] b K - 0 1");
    EXPECT_EQ(run(*black, generateCaptures), (Texts{"g2g1Q", "g2h1Q", "g2g1N", "g2h1N"}));
}

TEST(Generators, CaptureOrderAndEnPassant) {
    // Black: bishop, rook, queen, knight captures; pawn captures towards the a-file, then
    // towards the h-file with en passant onto e3; the king's capture of a defended piece.
    TestBoard b("4k3/3N4/6q1/b2n4/3pP2r/K1N5/6P1/8[] b - e3 0 1");
    EXPECT_EQ(run(*b, generateCaptures),
              (Texts{"a5c3", "h4e4", "g6e4", "g6g2", "d5c3", "d4c3", "d4e3", "e8d7"}));
    Move list[MOVE_LIST_SIZE];
    int n = generateCaptures(*b, list);
    EXPECT_EQ(list[n - 2], makeMoveWord(27, 34, PAWN));
}

TEST(Generators, PawnPushesNeedEmptySquares) {
    TestBoard blockedNear("4k3/8/8/8/8/4n3/4P3/4K3[] w - - 0 1");
    Texts quiet = run(*blockedNear, quietMoves);
    EXPECT_FALSE(contains(quiet, "e2e3"));
    EXPECT_FALSE(contains(quiet, "e2e4"));
    TestBoard blockedFar("4k3/8/8/8/4n3/8/4P3/4K3[] w - - 0 1");
    quiet = run(*blockedFar, quietMoves);
    EXPECT_TRUE(contains(quiet, "e2e3"));
    EXPECT_FALSE(contains(quiet, "e2e4"));
}

TEST(Generators, DropsAndTheirRanks) {
    TestBoard pawn("4k3/8/8/8/8/8/8/4K3[P] w - - 0 1");
    int drops = 0;
    for (const auto& t : run(*pawn, quietMoves)) {
        if (t[1] != '@') continue;
        drops++;
        EXPECT_TRUE(t[3] >= '2' && t[3] <= '7') << t;
    }
    EXPECT_EQ(drops, 48);
    TestBoard knight("4k3/8/8/8/8/8/8/4K3[N] w - - 0 1");
    drops = 0;
    for (const auto& t : run(*knight, quietMoves)) drops += t[1] == '@';
    EXPECT_EQ(drops, 62);
}

TEST(Generators, CastlingConditions) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    } cases[] = {
        // Rooks on the a- and h-files attack the white rooks' squares: that does not matter.
        {"r3k2r/8/8/8/8/8/8/R3K2R[] w KQkq - 0 1", true, true},
        {"r3k1r1/8/8/8/8/8/8/R3K2R[] w KQq - 0 1", false, true},   // g1 attacked
        {"1r2k2r/8/8/8/8/8/8/R3K2R[] w KQk - 0 1", true, true},    // b1 attacked
        {"3rk2r/8/8/8/8/8/8/R3K2R[] w KQk - 0 1", true, false},    // d1 attacked
        {"r3k2r/8/8/4r3/8/8/8/R3K2R[] w KQkq - 0 1", false, false},  // in check
        {"r3k2r/8/8/8/8/8/8/R3KB1R[] w KQkq - 0 1", false, true},  // f1 occupied
        {"r3k2r/8/8/8/8/8/8/RN2K2R[] w KQkq - 0 1", true, false},  // b1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K2R[] w Qkq - 0 1", false, true},    // right lost
        {"r3k2r/8/8/8/8/8/8/R3K2R[] b KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K1R1[] b Qkq - 0 1", false, true},   // g8 attacked
    };
    for (const Case& c : cases) {
        TestBoard b(c.fen);
        Texts quiet = run(*b, quietMoves);
        bool white = b->sideToMove() == WHITE;
        EXPECT_EQ(contains(quiet, white ? "e1g1" : "e8g8"), c.kingSide) << c.fen;
        EXPECT_EQ(contains(quiet, white ? "e1c1" : "e8c8"), c.queenSide) << c.fen;
        if (c.kingSide && c.queenSide) {
            // Castling comes last, the king side first.
            EXPECT_EQ(quiet.back(), white ? "e1c1" : "e8c8");
            EXPECT_EQ(quiet[quiet.size() - 2], white ? "e1g1" : "e8g8");
        }
    }
}

TEST(Generators, SafeChecks) {
    // The bishop on h8 covers g7 and f6; only the king covers the squares next to it.
    // Queen drops need support (e7 by the knight and queen, f8 by the queen), knight
    // checks need a square the enemy does not attack at all.
    TestBoard b("4k2b/8/8/5N2/8/Q7/8/4K3[QN] w - - 0 1");
    EXPECT_EQ(run(*b, generateSafeChecks),
              (Texts{"a3e7", "a3f8", "f5d6", "Q@e7", "Q@f8", "N@c7", "N@d6"}));
}
