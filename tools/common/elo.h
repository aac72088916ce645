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

// A sequential probability ratio test of "the first engine is elo1 stronger" (H1) against
// "elo0 stronger" (H0), with error rates alpha (accepting H1 when H0 holds) and beta.
struct SprtSettings {
    double elo0 = 0, elo1 = 5, alpha = 0.05, beta = 0.05;
};
struct SprtState {
    double llr = 0, lower = 0, upper = 0;  // stop below lower (H0) or above upper (H1)
    int verdict = 0;                       // 0: go on, 1: H1 accepted, -1: H0 accepted
};
// The generalised SPRT on the games' scores (logistic Elo): for each hypothesis the win, draw
// and loss frequencies of greatest likelihood whose mean score is that Elo's, and the log of
// their likelihood ratio. Exact at a few games and with no draws, where the usual normal
// approximation is not; an outcome never seen counts 0.001 of a game in the fit.
SprtState sprtAfter(int wins, int draws, int losses, const SprtSettings& s);
// "elo0=0 elo1=5 alpha=0.05 beta=0.05" (any order, any subset); false on a malformed word.
bool parseSprtWord(const std::string& word, SprtSettings& s);
