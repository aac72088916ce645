#include "search/teamclocks.h"

#include <gtest/gtest.h>

// The classic style's budget, as the first rules have it.
TEST(TeamClocks, BughouseBudgetFollowsTheClocks) {
    const TeamClocks alone;
    const struct {
        int spread, own, opponent;
        TeamClocks team;
        double budget;
    } cases[] = {
        // A thirtieth of the clock, scaled by the spread from 1000/1900 to 2799/1900.
        {0, 60000, 60000, alone, 60000 / 30.0 * 1000 / 1900},
        {1799, 60000, 60000, alone, 60000 / 30.0 * 2799 / 1900},
        {900, 300000, 300000, alone, 10000},
        {900, 3000, 3000, alone, 100},
        // Behind on time it plays faster, down to half; ahead, up to a quarter slower.
        {900, 45000, 60000, alone, 1500 * 0.75},
        {900, 30000, 90000, alone, 500},
        {900, 60000, 30000, alone, 2500},
        {900, 60000, 0, alone, 2500},
        // With the other board reported, the team's clocks count together.
        {900, 30000, 60000, {60000, 30000, false}, 1000},
        {900, 30000, 60000, {30000, -1, false}, 500},
        // Asked to hurry.
        {900, 60000, 60000, {-1, -1, true}, 800},
        {900, 0, 60000, alone, 0},
        {900, -500, 60000, alone, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(bughouseMoveBudget(c.spread, c.own, c.opponent, c.team, false), c.budget, 1e-6)
            << c.spread << " " << c.own << " " << c.opponent;
}

// The modern style spends a sixtieth, cut hard when less than a second ahead of the opponent's
// clock or the other board's opponent's, and half as much while the partner is stuck.
TEST(TeamClocks, ModernBughouseBudgetKeepsLevelWithTheOpponents) {
    const struct {
        int own, opponent;
        TeamClocks team;
        double budget;
    } cases[] = {
        // Level, it keeps back a second's lead.
        {45000, 45000, {}, 750 * 0.6},
        {45000, 46000, {}, 750 * 0.2},
        {45000, 46200, {}, 750 * 0.12},
        {45000, 90000, {}, 750 * 0.05},
        {45000, 44000, {}, 750},
        {45000, 42000, {}, 750 * 1.25},
        {45000, 0, {}, 750 * 1.25},
        // The other board's opponent counts as much; the partner's own clock not at all.
        {45000, 45000, {30000, 45500, false, false}, 750 * 0.4},
        {45000, 45500, {60000, 30000, false, false}, 750 * 0.4},
        {45000, 42000, {30000, 44000, false, false}, 750},
        {45000, 45000, {-1, 60000, false, false}, 750 * 0.05},
        {45000, 44000, {-1, -1, true, false}, 750 * 0.4},
        {45000, 44000, {-1, -1, true, true}, 750 * 0.4 * 0.5},
        {15000, 90000, {15000, 90000, true, true}, 250 * 0.05 * 0.4 * 0.5},
        {0, 45000, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(bughouseMoveBudget(900, c.own, c.opponent, c.team, true), c.budget, 1e-6) << c.own << " " << c.opponent << " " << c.team.partnerOpponentMs;
    // The classic style hurries for "dead" as for "fast", no more.
    EXPECT_NEAR(bughouseMoveBudget(900, 45000, 45000, {-1, -1, true, true}, false), 1500 * 0.4, 1e-6);
}

// Against an opponent that spends a 150th of its clock a move, the modern style falls no more
// than a second behind in forty moves, whatever the spread, and never flags.
TEST(TeamClocks, ModernBughouseBudgetFollowsAFastOpponent) {
    for (int spread : {0, 900, 1799}) {
        double own = 60000, opponent = 60000;
        for (int move = 1; move <= 40; move++) {
            own -= bughouseMoveBudget(spread, int(own), int(opponent), TeamClocks{}, true);
            opponent -= opponent / 150;
            ASSERT_GT(own, 0) << spread << " " << move;
            EXPECT_LT(opponent - own, 1000) << spread << " " << move;
        }
    }
}

// Moves at the budget from one to five minutes: the clock never runs out, and after forty
// moves neither most of it is left nor almost none.
TEST(TeamClocks, BughouseBudgetNeitherFlagsNorHoardsTheClock) {
    for (int minutes : {1, 3, 5}) {
        const int start = minutes * 60000;
        for (int spread : {0, 900, 1799}) {
            double own = start;
            for (int move = 1; move <= 200; move++) {
                own -= bughouseMoveBudget(spread, int(own), start, TeamClocks{}, false);
                ASSERT_GT(own, 0) << minutes << " " << spread << " " << move;
                if (move == 40 && spread == 900) {
                    EXPECT_LT(own, 0.5 * start) << minutes;
                    EXPECT_GT(own, 0.1 * start) << minutes;
                }
            }
        }
    }
}
