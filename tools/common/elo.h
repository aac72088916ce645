// A match score as an Elo difference with a 95% interval that stays honest at 0% and 100%:
// the Wilson score interval, so a clean sweep gives a bound on one side and none on the other.
#pragma once

#include <string>

struct EloEstimate {
    double score = 0;        // points per game, 0..1
    bool pointKnown = false; // false at 0% and 100%, where the estimate is unbounded
    double elo = 0, low = 0, high = 0;
    bool lowKnown = false, highKnown = false;  // false where the interval is open
};

EloEstimate estimateElo(double points, int games);
// "Elo +120 (95% interval +40 to +210)", or "Elo at least +285 (95% bound)" at 100%.
std::string eloText(const EloEstimate& e);
