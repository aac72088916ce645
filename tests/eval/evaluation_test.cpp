/*
 * Checks the static evaluation and its parts on fixed positions. Material, positional, board
 * control and missing-hand terms count from White's side, while eval gives the score of the side
 * on move, so several tests flip the colours or the mover and expect the sign to change. Piece
 * values and weights are globals shared between tests: a test that alters one saves it first and
 * puts it back at its end.
 */
#include "eval/evaluation.h"
#include "eval/parameters.h"
#include "support.h"

TEST(Evaluation, StartPositionIsLevelForEitherSide) {
    TestBoard b;
    EXPECT_EQ(eval(*b, false), 0);
    EXPECT_EQ(kingDanger(*b, WHITE), 0);  // spare defenders outweigh nothing: floored, not negative
    EXPECT_EQ(kingDanger(*b, BLACK), 0);
    // Zero for Black as well rules out a bonus for merely having the move.
    b->setSideToMove(BLACK);
    EXPECT_EQ(eval(*b, false), 0);
}

TEST(Evaluation, MirroredPositionGivesOppositeTerms) {
    const char* fens[] = {
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R[Np] w KQkq - 0 5",
        "2kr3r/ppp2ppp/2n5/3qp3/1b1P4/2N2Q2/PPP2PPP/R1B1K2R[RPPbn] b KQ - 0 12",
        "6k1/5ppp/8/3Q4/8/8/1q3PPP/6K1[] w - - 0 30",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        TestBoard a(fen, true), m(colourFlipped(fen).c_str(), true);
        EXPECT_EQ(a->material, -m->material);
        EXPECT_EQ(a->positional, -m->positional);
        EXPECT_EQ(boardControl(*a), -boardControl(*m));
        EXPECT_EQ(missingHandPieces(*a, true), -missingHandPieces(*m, true));
        // The shortfall is that of the side not on move, not of White, so flipping the colours
        // keeps its sign.
        EXPECT_EQ(handShortfall(*a, true), handShortfall(*m, true));
        // This is the mover's score, which in the second position is Black's.
        int white = eval(*a, true);
        a->setSideToMove(otherColor(a->sideToMove()));
        EXPECT_EQ(eval(*a, true), -white);
    }
}

// The cases fit a factor of 2 plus one for each full 80 points in hand, capped at 12: nine rooks
// at 80 make 720 and give 11, four queens make 1560 and still give 12.
TEST(Evaluation, HandFactorSteps) {
    const int savedRook = pieceValue[ROOK];
    struct Case {
        int rookValue, rooks, queens, factor;
    } cases[] = {
        {200, 0, 0, 2}, {79, 1, 0, 2}, {80, 1, 0, 3}, {80, 9, 0, 11}, {200, 4, 0, 12}, {200, 0, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rookValue * c.rooks + 390 * c.queens);
        TestBoard b;
        pieceValue[ROOK] = c.rookValue;
        b->hand[BLACK][ROOK] = c.rooks;
        b->hand[BLACK][QUEEN] = c.queens;
        EXPECT_EQ(handFactor(*b, BLACK), c.factor);
        EXPECT_EQ(handFactor(*b, WHITE), 2);
    }
    // Reached even after a failed check, because EXPECT carries on where ASSERT would return with
    // the global still altered.
    pieceValue[ROOK] = savedRook;
}

TEST(Evaluation, KingDangerWalksTheZoneWithARunningQuarter) {
    // Zone of g1, lowest square first: f2 (held even, +1), f3 (empty, one more defender but
    // much worse for the king, +1), g1 (+1), g3 (as f3, +1), h2 (+1 plus the quarter of 4),
    // h3 (empty and even, +2 plus the quarter of 6): 9.
    TestBoard b("k7/8/8/8/7q/8/5PPP/6K1 w - - 0 1");
    const int savedNk = evalWeights.nkFactor;
    evalWeights.nkFactor = 1;
    EXPECT_EQ(kingDanger(*b, WHITE), 9);
    evalWeights.nkFactor = 7;
    // The weight multiplies the finished sum, 7 * 9; applied to each square before the
    // rounded-down quarters it would give 66.
    EXPECT_EQ(kingDanger(*b, WHITE), 63);
    evalWeights.nkFactor = savedNk;
}

TEST(Evaluation, StaticScoreStaysBelowMateScores) {
    // A bare black king under fire while White holds three queens: the danger term alone runs
    // far past any mate score.
    TestBoard b("7k/8/5QQ1/8/8/8/8/K7[QQQ] b - - 0 1");
    const int savedNk = evalWeights.nkFactor;
    evalWeights.nkFactor = 1000;
    // Makes sure the limit has something to cut; widened first so that the product cannot overflow
    // an int.
    EXPECT_GT((long long)kingDanger(*b, BLACK) * handFactor(*b, WHITE), 20000);
    EXPECT_EQ(eval(*b, false), -EVAL_LIMIT);
    b->setSideToMove(WHITE);
    EXPECT_EQ(eval(*b, false), EVAL_LIMIT);
    evalWeights.nkFactor = savedNk;
}

TEST(Evaluation, BughouseHandTerm) {
    TestBoard b("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[N] w KQkq - 0 1", true);
    EXPECT_EQ(missingHandPieces(*b, true), 192);
    EXPECT_EQ(handShortfall(*b, true), 492);  // Black, not to move, lacks rook, knight and pawn
    // Only the knight's 192 enters the score, not the shortfall of 492.
    EXPECT_EQ(eval(*b, true) - eval(*b, false), 192);
    b->setSideToMove(BLACK);
    // Now White is measured, and it holds the knight: 492 - 192 = 300.
    EXPECT_EQ(handShortfall(*b, true), 300);
    b->hand[WHITE][KNIGHT] = 0;
    EXPECT_EQ(missingHandPieces(*b, true), 0);
    b->hand[WHITE][KNIGHT] = 1;
    EXPECT_EQ(missingHandPieces(*b, false), 0);
    EXPECT_EQ(handShortfall(*b, false), 0);
}

TEST(Evaluation, BreakdownFromTheEnginesSide) {
    char text[512];
    TestBoard mated("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    evalBreakdown(*mated, WHITE, text, sizeof text);
    EXPECT_STREQ(text, "#");

    TestBoard b("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R[Np] w KQkq - 0 5");
    int m = b->material, d = b->positional, c = boardControl(*b);
    // Each king's danger is scaled by the hand of the opponent, who would drop the pieces.
    int kw = -kingDanger(*b, WHITE) * handFactor(*b, BLACK), kb = kingDanger(*b, BLACK) * handFactor(*b, WHITE);
    // A zero would print as +0 for both sides and hide a missing sign change.
    ASSERT_NE(m, 0);
    ASSERT_NE(c, 0);
    char expected[512];
    evalBreakdown(*b, WHITE, text, sizeof text);
    std::snprintf(expected, sizeof expected, "(M: %+i D: %+i C: %+i KW: %+i KB: %+i )", m, d, c, kw, kb);
    EXPECT_STREQ(text, expected);
    evalBreakdown(*b, BLACK, text, sizeof text);
    std::snprintf(expected, sizeof expected, "(M: %+i D: %+i C: %+i KW: %+i KB: %+i )", -m, -d, -c, -kw, -kb);
    EXPECT_STREQ(text, expected);

    char small[8];
    // The result is the length that fitted, 7 characters and the terminator, not the full length
    // snprintf would return.
    EXPECT_EQ(evalBreakdown(*b, BLACK, small, sizeof small), 7);
    EXPECT_EQ(std::string(small), std::string(expected).substr(0, 7));
}
