#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "elo.h"
#include "moves.h"

TEST(Elo, AnEvenScoreIsZeroWithATwoSidedInterval) {
    EloEstimate e = estimateElo(10, 20);
    EXPECT_TRUE(e.pointKnown && e.lowKnown && e.highKnown);
    EXPECT_NEAR(e.elo, 0, 1e-9);
    EXPECT_LT(e.low, -50);
    EXPECT_GT(e.high, 50);
    EXPECT_NEAR(e.low, -e.high, 1e-6);
}

// A sweep gives a bound on one side, never "+1200 (interval +1200 to +1200)".
TEST(Elo, ASweepGivesABoundNotAPoint) {
    EloEstimate win = estimateElo(20, 20), loss = estimateElo(0, 20);
    EXPECT_FALSE(win.pointKnown);
    EXPECT_TRUE(win.lowKnown);
    EXPECT_FALSE(win.highKnown);
    EXPECT_GT(win.low, 100);
    EXPECT_LT(win.low, 1000);
    EXPECT_EQ(eloText(win).rfind("Elo at least +", 0), 0u) << eloText(win);
    EXPECT_FALSE(loss.lowKnown);
    EXPECT_NEAR(loss.high, -win.low, 1e-6);
    EXPECT_EQ(eloText(loss).rfind("Elo at most -", 0), 0u) << eloText(loss);
    // More games narrow the bound.
    EXPECT_GT(estimateElo(100, 100).low, win.low);
}

TEST(MoveText, SanOfMovesInPosition) {
    // White: Kg1, knights b1 and f3 (both reach d2), rooks a1 and a5 (both reach a3), pawns e5, g7.
    // Black: Ke8, pawn d5 (just came from d7), knight c3.
    const char* placement = "4k3/6P1/8/R2pP3/8/2n2N2/8/RN4K1";
    char squares[64];
    ASSERT_TRUE(placementSquares(placement, squares));
    std::vector<std::string> legal = {"b1d2", "f3d2", "a1a3", "a5a3", "e5d6", "g7g8q", "b1c3", "g1h1"};
    const struct {
        const char* move;
        bool check, mate;
        const char* san;
    } cases[] = {
        {"b1d2", false, false, "Nbd2"},   // told apart by file
        {"a5a3", false, false, "R5a3"},   // same file: by rank
        {"b1c3", false, false, "Nxc3"},   // a capture
        {"e5d6", false, false, "exd6"},   // en passant onto an empty square
        {"g7g8q", true, false, "g8=Q+"},  // promotion with check
        {"N@e6", false, true, "N@e6#"},   // a drop that mates
        {"P@e4", false, false, "P@e4"},
        {"g1h1", false, false, "Kh1"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanOf(c.move, squares, legal, c.check, c.mate), c.san) << c.move;
}

TEST(MoveText, CastlingAndCanonicalForms) {
    char squares[64];
    ASSERT_TRUE(placementSquares("r3k2r/8/8/8/8/8/8/R3K2R", squares));
    EXPECT_EQ(sanOf("e1g1", squares, {"e1g1"}, false, false), "O-O");
    EXPECT_EQ(sanOf("e8c8", squares, {"e8c8"}, true, false), "O-O-O+");
    EXPECT_EQ(canonicalMove("e7e8=Q"), "e7e8q");
    EXPECT_EQ(canonicalMove("n@f3+"), "N@f3");
    EXPECT_FALSE(placementSquares("8/8/8/8/8/8/8/9", squares));
    EXPECT_FALSE(placementSquares("8/8/8/8/8/8/8", squares));
}

TEST(Sprt, LikelihoodRatioOfWinsDrawsAndLosses) {
    SprtSettings s;
    s.elo0 = 0;
    s.elo1 = 10;
    SprtState none = sprtAfter(0, 0, 0, s);
    EXPECT_NEAR(none.lower, -std::log(19.0), 1e-9);
    EXPECT_NEAR(none.upper, std::log(19.0), 1e-9);
    EXPECT_EQ(none.llr, 0);
    const double s0 = 0.5, s1 = 1 / (1 + std::pow(10, -10 / 400.0));
    const struct {
        int wins, draws, losses;
        double llr;
        int verdict;
    } cases[] = {
        // Only wins or only losses: each game weighs log(s1/s0) or log((1-s1)/(1-s0)).
        {10, 0, 0, 10 * std::log(s1 / s0), 0},
        {200, 0, 0, 200 * std::log(s1 / s0), 1},
        {0, 0, 150, 150 * std::log((1 - s1) / (1 - s0)), -1},
        // Many games: close to the normal approximation N (s1-s0)(2m-s0-s1) / (2 var).
        {600, 100, 500, 2.617, 0},
        {650, 100, 500, 4.195, 1},
    };
    for (const auto& c : cases) {
        SprtState r = sprtAfter(c.wins, c.draws, c.losses, s);
        EXPECT_NEAR(r.llr, c.llr, 0.02 * std::fabs(c.llr) + 1e-6) << c.wins << " " << c.draws << " " << c.losses;
        EXPECT_EQ(r.verdict, c.verdict) << c.wins << " " << c.draws << " " << c.losses;
    }
    // Hypotheses either side of zero: swapping wins and losses negates the ratio, an even score is 0.
    s.elo0 = -20;
    s.elo1 = 20;
    EXPECT_NEAR(sprtAfter(30, 5, 20, s).llr, -sprtAfter(20, 5, 30, s).llr, 1e-9);
    EXPECT_NEAR(sprtAfter(25, 3, 25, s).llr, 0, 1e-9);
}

TEST(Sprt, SettingsWords) {
    SprtSettings s;
    for (const char* good : {"elo0=-5", "elo1=12.5", "alpha=0.1", "beta=0.01"}) EXPECT_TRUE(parseSprtWord(good, s)) << good;
    EXPECT_EQ(s.elo0, -5);
    EXPECT_EQ(s.elo1, 12.5);
    EXPECT_EQ(s.alpha, 0.1);
    EXPECT_EQ(s.beta, 0.01);
    for (const char* bad : {"alpha=0.6", "beta=0", "elo1=ten", "elo0=", "gamma=1", "elo0"})
        EXPECT_FALSE(parseSprtWord(bad, s)) << bad;
}
