#include <string>
#include <vector>

#include "board/notation.h"
#include "support.h"

static std::vector<std::string> legalTexts(Board& b) {
    Move list[MOVE_LIST_SIZE];
    return moveTexts(list, generateLegalMoves(b, list));
}

TEST(LegalMoves, StartPositionAndWholeWordMatch) {
    TestBoard b;
    Board before;
    before.copyFrom(*b);
    std::vector<std::string> legal = legalTexts(*b);
    ASSERT_EQ(legal.size(), 20u);
    EXPECT_EQ(legal[0], "d2d3");
    EXPECT_EQ(legal[4], "b1a3");
    EXPECT_TRUE(samePosition(before, *b));
    EXPECT_TRUE(isLegalMove(*b, 0x12321));
    EXPECT_FALSE(isLegalMove(*b, 0x12321 | NO_MOVE));
    EXPECT_FALSE(isLegalMove(*b, makeMoveWord(33, 35, PAWN, QUEEN)));
    EXPECT_FALSE(isLegalMove(*b, makeMoveWord(33, 36, PAWN)));
}

TEST(LegalMoves, IllegalMovesAreFilteredOut) {
    // The rook on g3 is pinned: its interposition on e3 is not legal.
    TestBoard pinned("4k3/8/4r3/8/7b/6R1/8/4K3[] w - - 0 1");
    std::vector<std::string> legal = legalTexts(*pinned);
    EXPECT_FALSE(contains(legal, "g3e3"));
    EXPECT_EQ(legal, (std::vector<std::string>{"e1d1", "e1d2", "e1f1", "e1f2"}));
    // Stepping back along the checking line stays in check.
    TestBoard line("4k3/4r3/8/8/8/8/4K3/8[] w - - 0 1");
    legal = legalTexts(*line);
    EXPECT_FALSE(contains(legal, "e2e1"));
    EXPECT_TRUE(contains(legal, "e2d1"));
    // En passant that would uncover the king along the rank.
    TestBoard ep("8/8/8/K2pP2r/8/8/8/7k[] w - d6 0 1");
    EXPECT_FALSE(contains(legalTexts(*ep), "e5d6"));
    TestBoard epFine("8/8/8/3pP3/8/8/8/K6k[] w - d6 0 1");
    EXPECT_TRUE(contains(legalTexts(*epFine), "e5d6"));
}

TEST(LegalMoves, MateInEitherVariant) {
    struct Case {
        const char* fen;
        int legalMoves;
        bool matedCrazyhouse, matedBughouse;
    } cases[] = {
        // A rook check along the first rank: a knight from hand could block.
        {"4k3/8/8/8/8/8/6PP/r6K[] w - - 0 1", 0, true, false},
        {"4k3/8/8/8/8/8/6PP/r6K[N] w - - 0 1", 6, false, false},
        // An adjacent, defended checker and a smothering knight cannot be blocked.
        {"4k3/8/8/8/8/8/4n1PP/6rK[Q] w - - 0 1", 0, true, true},
        {"4k3/8/8/8/8/8/5nPP/6RK[Q] w - - 0 1", 0, true, true},
        // Double check.
        {"4k3/8/8/8/8/8/5nPP/r6K[N] w - - 0 1", 0, true, true},
        // Stalemate is not mate; neither is a position out of check.
        {"7k/5Q2/6K1/8/8/8/8/8[] b - - 0 1", 0, false, false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", 20, false, false},
    };
    for (const Case& c : cases) {
        for (bool bughouse : {false, true}) {
            TestBoard b(c.fen, bughouse);
            Move list[MOVE_LIST_SIZE];
            EXPECT_EQ(generateLegalMoves(*b, list), c.legalMoves) << c.fen;
            EXPECT_EQ(isMated(*b), bughouse ? c.matedBughouse : c.matedCrazyhouse) << c.fen << bughouse;
        }
    }
}

TEST(LegalMoves, CheckCountsAndBlockability) {
    TestBoard doubleCheck("4k3/8/8/8/8/8/5nPP/r6K[N] w - - 0 1");
    EXPECT_EQ(doubleCheck->inCheck(WHITE), 2);
    EXPECT_TRUE(checkIsUnblockable(*doubleCheck));
    TestBoard rank("4k3/8/8/8/8/8/6PP/r6K[] w - - 0 1");
    EXPECT_EQ(rank->inCheck(WHITE), 1);
    EXPECT_FALSE(checkIsUnblockable(*rank));
    TestBoard pawn("k7/8/8/8/8/8/6p1/7K[] w - - 0 1");
    EXPECT_TRUE(checkIsUnblockable(*pawn));
    TestBoard none;
    EXPECT_FALSE(checkIsUnblockable(*none));
}
