#include "search/timeman.h"

#include <gtest/gtest.h>

#include "board/types.h"

namespace {

// Limits of a timed search: the engine plays Black with own and opponent milliseconds left.
SearchLimits clocks(int own, int opponent, int increment = 0, int style = STYLE_CLASSIC) {
    SearchLimits limits;
    limits.style = style;
    limits.clockGiven = true;
    limits.game.setTimeLeft(BLACK, own);
    limits.game.setTimeLeft(WHITE, opponent);
    limits.game.setIncrement(increment);
    return limits;
}

double budgetFor(const SearchLimits& limits) {
    TimeManager time;
    time.start(limits, true);
    return time.budget();
}

}  // namespace

TEST(TimeManager, ClassicCrazyhouseBudgets) {
    const struct {
        int own, opp, increment;
        double budget;
    } cases[] = {
        {30000, 40000, 0, 187.5},  // 30000 / 80, halved against a richer opponent
        {30000, 30000, 0, 375},
        {19000, 40000, 0, 190},    // 19000 / 50, halved
        // A short clock leaves 30 ms a move for the time outside the search.
        {4000, 0, 0, 100},
        {3000, 40000, 0, 45},      // 3000 / 25 - 30, halved
        {2000, 0, 0, 50},
        {800, 0, 0, 2},
        {700, 0, 0, 0},
        {0, 0, 0, 0},
        {-500, 0, 0, 0},
        // Three quarters of the increment, within a quarter of the clock.
        {30000, 30000, 1000, 1125},
        {700, 0, 1000, 175},
        {0, 0, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(budgetFor(clocks(c.own, c.opp, c.increment)), c.budget) << c.own << " " << c.opp << " +" << c.increment;
}

TEST(TimeManager, LimitsOtherThanTheClock) {
    SearchLimits limits = clocks(30000, 40000);
    // A depth limit lifts the time limit only when no clock was given; analysis always does.
    limits.depth = 3;
    EXPECT_DOUBLE_EQ(budgetFor(limits), 187.5);
    limits.clockGiven = false;
    EXPECT_DOUBLE_EQ(budgetFor(limits), NO_TIME_LIMIT);
    limits.depth = -2;
    EXPECT_DOUBLE_EQ(budgetFor(limits), NO_TIME_LIMIT);
    limits = clocks(30000, 40000);
    limits.analysis = true;
    EXPECT_DOUBLE_EQ(budgetFor(limits), NO_TIME_LIMIT);
    // A fixed move time holds whatever the clocks, the doublings and the learn table say.
    limits = clocks(1000, 40000, 500);
    limits.moveTime = 2500;
    TimeManager time;
    time.start(limits, true);
    time.scale(2);
    time.shorten(-300);
    EXPECT_DOUBLE_EQ(time.budget(), 2500);
}

TEST(TimeManager, ChangesStayWithinAQuarterOfTheClock) {
    TimeManager time;
    time.start(clocks(2000, 0), true);
    EXPECT_DOUBLE_EQ(time.budget(), 50);
    for (int i = 0; i < 3; i++) time.scale(2);
    EXPECT_DOUBLE_EQ(time.budget(), 400);
    time.scale(2);
    EXPECT_DOUBLE_EQ(time.budget(), 500);
    // A learned bonus takes time off, a malus gives it back, never below nothing.
    time.shorten(120);
    EXPECT_DOUBLE_EQ(time.budget(), 380);
    time.shorten(-1000);
    EXPECT_DOUBLE_EQ(time.budget(), 500);
    time.shorten(1000);
    EXPECT_DOUBLE_EQ(time.budget(), 0);
    // Unlimited, nothing caps it.
    time.setUnlimited(NO_TIME_LIMIT);
    time.scale(2);
    EXPECT_DOUBLE_EQ(time.budget(), 2 * NO_TIME_LIMIT);
    EXPECT_FALSE(time.expired(0));
    time.setUnlimited(0);
    EXPECT_TRUE(time.expired(0));
}

TEST(TimeManager, BughouseDrawsWithinTheClocksRange) {
    // A thirtieth of the clock spread 1000/1900 to 2799/1900, plus the increment's share.
    for (int own : {100000, 6000}) {
        for (int increment : {0, 400}) {
            TimeManager time;
            time.start(clocks(own, own, increment), false);
            EXPECT_GE(time.budget(), own / 30.0 * 1000 / 1900 + 0.75 * increment) << own;
            EXPECT_LE(time.budget(), own / 30.0 * 2799 / 1900 + 0.75 * increment) << own;
        }
    }
}
