#include "search/teamclocks.h"

#include <algorithm>

// The first rules' budget: a thirtieth of the clock, kept near the opponent's pace by the ratio
// of the clocks (the team's together once the partner reports its board).
static double classicBughouseBudget(int spread, int own, int opponent, const TeamClocks& team) {
    // From half to one and a half times a thirtieth at random: a bughouse game rarely lasts
    // thirty moves more, and the share shrinks with the clock, so it never flags.
    double budget = own / 30.0 * (1000 + spread) / 1900.0;
    // Behind on time, the other side may sit and wait: catch up. Ahead, spend a little of the
    // lead.
    double ours = own, theirs = opponent;
    if (team.partnerMs >= 0 && team.partnerOpponentMs >= 0) {
        ours += team.partnerMs;
        theirs += team.partnerOpponentMs;
    }
    budget *= theirs > 0 ? std::clamp(ours / theirs, 0.5, 1.25) : 1.25;
    return team.hurry ? budget * 0.4 : budget;
}

// A sixtieth of the clock, cut hard once the engine is behind either clock of the other team:
// its own opponent's, or the other board's, whose owner sits while the engine waits for a piece
// with its own clock running. The side with less time loses such waits, so keeping level is
// worth more than a deeper search of one move.
static double modernBughouseBudget(int spread, int own, int opponent, const TeamClocks& team) {
    double budget = own / 60.0 * (1000 + spread) / 1900.0;
    // Level is not enough: the side that sits out a wait needs only a moment more.
    const double behindMs = double(std::max(opponent, team.partnerOpponentMs)) + 1000 - own;
    // Three fifths of the budget when level, all of it a second ahead and a quarter more at
    // three; behind, down to a twentieth (a few plies: a strong opponent may move in 10 ms).
    budget *= behindMs > 0 ? std::max(0.05, 1.0 - behindMs / 2500.0) : std::min(1.25, 1.0 - behindMs / 8000.0);
    if (team.hurry) budget *= 0.4;
    // Every moment spent here runs a stuck partner's clock.
    return team.partnerStuck ? budget * 0.5 : budget;
}

double bughouseMoveBudget(int spread, int own, int opponent, const TeamClocks& team, bool modern) {
    if (own <= 0) return 0;
    return modern ? modernBughouseBudget(spread, own, opponent, team) : classicBughouseBudget(spread, own, opponent, team);
}
