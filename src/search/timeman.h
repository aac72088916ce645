// The time a move may take: set from the clocks as a root search starts, then stretched or cut
// as the search finds the move hard or the learn table knows it.
#pragma once

#include "search/limits.h"
#include "search/teamclocks.h"

// Milliseconds that stand for no limit: no search, analysis, pondering.
constexpr double UNLIMITED_BUDGET = 1e9;
constexpr double NO_TIME_LIMIT = 1e8;

class TimeManager {
public:
    // Sets the budget for a search under limits on a crazyhouse or a bughouse board: in
    // crazyhouse a share of the clock that grows as it runs down, plus most of the increment;
    // in bughouse a time drawn at random within the range both boards' clocks give, by each
    // style's rule. Neither plans by the moves to go yet.
    void start(const SearchLimits& limits, bool crazyhouse);
    // A budget of ms whatever the clocks say: pondering, or no search at all.
    void setUnlimited(double ms);
    // Multiplies the budget (a move found hard), within the cap of the time left. A fixed
    // move time is left as it is.
    void scale(double factor);
    // Takes ms off the budget (a learned bonus; a malus adds), within the cap of the time left.
    // A fixed move time is left as it is.
    void shorten(double ms);
    double budget() const { return budget_; }
    // Whether a move whose clock started at startMs (clockMs) has used its budget.
    bool expired(double startMs) const;

private:
    // While the clock limits the search, no budget exceeds a quarter of the time left.
    void cap();
    double budget_ = UNLIMITED_BUDGET;
    // Whether cap applies, and the time it caps to a quarter of.
    bool capped_ = false;
    bool fixed_ = false;
    int own_ = 0;
};
