#include "search/timeman.h"

#include <algorithm>

#include "board/clock.h"
#include "board/random.h"
#include "search/iterate.h"

// What a move costs outside the search, as measured in games at a few seconds.
constexpr int MOVE_OVERHEAD_MS = 30;

bool SearchLimits::clockIgnored() const { return analysis || (depth != 0 && !clockGiven); }

SearchLimits limitsFor(const SearchSettings& settings, const GameModes& modes, const SearchControl& control) {
    SearchLimits limits;
    limits.style = settings.searchStyle;
    limits.params = settings.params;
    limits.threads = settings.searchThreads;
    limits.nodeLimit = settings.nodeLimit;
    limits.ratingDifference = modes.ratingDifference;
    limits.learning = modes.learnEnabled;
    limits.piecesMayArrive = control.piecesMayArrive();
    return limits;
}

// The crazyhouse budget of the first rules: a share of the clock that grows as it runs down,
// halved when the opponent has more.
static double classicBudget(int own, int opponent) {
    int budget = own / 80;
    if (own <= 20000) budget = own / 50;
    if (own <= SHORT_CLOCK_MS) budget = 100;
    if (own <= 800) budget = 20;
    // On a short clock each move's time outside the search (input, output, the interface)
    // matters: leave room for it, and never take more than a 25th.
    if (own <= SHORT_CLOCK_MS) budget = std::min(budget, std::max(0, own / 25 - MOVE_OVERHEAD_MS));
    return own < opponent ? budget / 2.0 : budget;
}

void TimeManager::start(const SearchLimits& limits, bool crazyhouse) {
    own_ = limits.game.engineTime();
    fixed_ = limits.moveTime > 0;
    capped_ = !(limits.clockIgnored() || limits.pondering || fixed_);
    if (fixed_ && !limits.analysis) {
        budget_ = limits.moveTime;
        return;
    }
    if (limits.clockIgnored()) {
        budget_ = NO_TIME_LIMIT;
        return;
    }
    const int opponent = limits.game.opponentTime();
    if (crazyhouse) budget_ = classicBudget(own_, opponent);
    else budget_ = bughouseMoveBudget(nextRandom() % 1800, own_, opponent, limits.game.team, limits.style == STYLE_MODERN);
    // Most of the increment goes to the move it comes with; the cap keeps the clock itself.
    budget_ += 0.75 * limits.game.increment();
    cap();
}

void TimeManager::setUnlimited(double ms) {
    budget_ = ms;
    capped_ = fixed_ = false;
}

void TimeManager::scale(double factor) {
    if (fixed_) return;
    budget_ *= factor;
    cap();
}

void TimeManager::shorten(double ms) {
    if (fixed_) return;
    budget_ -= ms;
    cap();
}

bool TimeManager::expired(double startMs) const { return clockMs() - startMs >= budget_; }

void TimeManager::cap() {
    if (!capped_) return;
    const double most = own_ > 0 ? own_ / 4.0 : 0.0;
    budget_ = std::clamp(budget_, 0.0, most);
}
