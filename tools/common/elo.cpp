/*
 * Turns match results into Elo figures and runs a sequential test between two Elo hypotheses. The
 * estimate takes a score interval and converts its ends to Elo, marking those that are infinite as
 * unknown for the text to word differently. The test fits win, draw and loss frequencies to each
 * hypothesis and compares their likelihoods with two bounds.
 */
#include "elo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Rounded to the nearest point, and never "-0".
double eloOfScore(double score) {
    // The score must lie strictly between 0 and 1, since the ends are infinite; 0.75 gives about
    // +191.
    double elo = -400.0 * std::log10(1.0 / score - 1.0);
    return std::fabs(elo) < 0.5 ? 0.0 : elo;
}

}  // namespace

// Uses the Wilson interval, which keeps a width even when all games are won. For 10 points of 10
// it runs from about 0.722 to 1, so the point and upper end are unknown and the lower end is about
// +166.
EloEstimate estimateElo(double points, int games) {
    EloEstimate e;
    // Leaves every figure unknown or at its default, and avoids dividing by zero.
    if (games <= 0) return e;
    const double z = 1.96;
    double n = games, p = points / n;
    e.score = p;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    double low = centre - half, high = centre + half;
    e.pointKnown = p > 0 && p < 1;
    if (e.pointKnown) e.elo = eloOfScore(p);
    // The margins absorb rounding when a bound is really 0 or 1.
    e.lowKnown = low > 1e-9;
    e.highKnown = high < 1 - 1e-9;
    if (e.lowKnown) e.low = eloOfScore(low);
    if (e.highKnown) e.high = eloOfScore(high);
    return e;
}

std::string eloText(const EloEstimate& e) {
    char text[128];
    if (e.pointKnown)
        std::snprintf(text, sizeof text, "Elo %+.0f (95%% interval %+.0f to %+.0f)", e.elo, e.low, e.high);
    else if (e.lowKnown)
        std::snprintf(text, sizeof text, "Elo at least %+.0f (95%% bound)", e.low);
    else if (e.highKnown)
        std::snprintf(text, sizeof text, "Elo at most %+.0f (95%% bound)", e.high);
    else
        std::snprintf(text, sizeof text, "Elo unknown");
    return text;
}

namespace {

// The inverse of eloOfScore: 0 gives 0.5.
double scoreOfElo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// The outcome frequencies closest to the observed ones (in likelihood) whose mean score is s:
// p_i = q_i / (1 + lambda (x_i - s)), lambda the root of sum q_i (x_i - s) / (1 + lambda (x_i - s)).
void fitToScore(const double q[3], const double x[3], double s, double p[3]) {
    // Between these ends all three denominators stay positive; for s = 0.5 that is -2 to 2. The
    // tiny margins keep off the zeros themselves.
    double low = -1.0 / (1.0 - s) + 1e-12, high = 1.0 / s - 1e-12;
    for (int iteration = 0; iteration < 200; iteration++) {
        // The sum falls as lambda grows, so a positive sum puts the root in the upper half.
        double lambda = (low + high) / 2, sum = 0;
        for (int i = 0; i < 3; i++) sum += q[i] * (x[i] - s) / (1 + lambda * (x[i] - s));
        (sum > 0 ? low : high) = lambda;
    }
    double lambda = (low + high) / 2;
    for (int i = 0; i < 3; i++) p[i] = q[i] / (1 + lambda * (x[i] - s));
}

}  // namespace

SprtState sprtAfter(int wins, int draws, int losses, const SprtSettings& s) {
    SprtState state;
    // With alpha and beta both 0.05 the bounds are about -2.94 and +2.94.
    state.lower = std::log(s.beta / (1 - s.alpha));
    state.upper = std::log((1 - s.beta) / s.alpha);
    const double counts[3] = {double(losses), double(draws), double(wins)};
    const double x[3] = {0, 0.5, 1};
    double total = 0, q[3];
    // An outcome not yet seen gets a small weight, or a run of wins alone would leave the fit
    // without a root. It adds nothing to the ratio below.
    for (int i = 0; i < 3; i++) total += q[i] = counts[i] > 0 ? counts[i] : 1e-3;
    if (wins + draws + losses == 0) return state;
    for (double& f : q) f /= total;
    double p0[3], p1[3];
    fitToScore(q, x, scoreOfElo(s.elo0), p0);
    fitToScore(q, x, scoreOfElo(s.elo1), p1);
    for (int i = 0; i < 3; i++)
        if (counts[i] > 0) state.llr += counts[i] * std::log(p1[i] / p0[i]);
    // 1 favours elo1, -1 favours elo0, and 0 means more games are needed.
    state.verdict = state.llr >= state.upper ? 1 : state.llr <= state.lower ? -1 : 0;
    return state;
}

bool parseSprtWord(const std::string& word, SprtSettings& s) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // Refuses trailing text such as "5x", and the "inf" and "nan" that strtod accepts. The
    // settings are untouched whenever the result is false.
    if (value.empty() || *end != '\0' || !std::isfinite(v)) return false;
    if (key == "elo0") s.elo0 = v;
    else if (key == "elo1") s.elo1 = v;
    else if ((key == "alpha" || key == "beta") && v > 0 && v < 0.5) (key == "alpha" ? s.alpha : s.beta) = v;
    else return false;
    return true;
}
