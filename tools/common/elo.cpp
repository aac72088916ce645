#include "elo.h"

#include <cmath>
#include <cstdio>

namespace {

double eloOfScore(double score) { return -400.0 * std::log10(1.0 / score - 1.0); }

}  // namespace

EloEstimate estimateElo(double points, int games) {
    EloEstimate e;
    if (games <= 0) return e;
    const double z = 1.96;
    double n = games, p = points / n;
    e.score = p;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    double low = centre - half, high = centre + half;
    e.pointKnown = p > 0 && p < 1;
    if (e.pointKnown) e.elo = eloOfScore(p);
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
