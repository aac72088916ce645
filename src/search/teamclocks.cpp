#include "search/teamclocks.h"

#include <algorithm>

double bughouseMoveBudget(int spread, int own, int opponent, const TeamClocks& team, bool modern) {
    if (own <= 0) return 0;
    // A thirtieth of the clock, from half to one and a half times that at random: a bughouse
    // game rarely lasts thirty moves more, and the share shrinks with the clock, so it never flags.
    double budget = own / 30.0 * (1000 + spread) / 1900.0;
    // Behind on time, the other side may sit and wait: catch up. Ahead, spend a little of the
    // lead. The team's clocks count together once the partner reports its board.
    double ours = own, theirs = opponent;
    if (team.partnerMs >= 0 && team.partnerOpponentMs >= 0) {
        ours += team.partnerMs;
        theirs += team.partnerOpponentMs;
    }
    budget *= theirs > 0 ? std::clamp(ours / theirs, 0.5, 1.25) : 1.25;
    if (team.hurry) budget *= 0.4;
    // Every moment spent here runs a stuck partner's clock.
    return modern && team.partnerStuck ? budget * 0.5 : budget;
}
