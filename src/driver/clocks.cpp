#include "driver/clocks.h"

#include <climits>

#include "board/game.h"
#include "search/parameters.h"

ReportedClocks reportedClocks;

// Centiseconds to milliseconds, saturating instead of overflowing.
static int toMilliseconds(int centiseconds) {
    long long ms = 10LL * centiseconds;
    if (ms > INT_MAX) return INT_MAX;
    if (ms < INT_MIN) return INT_MIN;
    return int(ms);
}

void reportEngineTime(GameState& game, int centiseconds) {
    reportedClocks.engineTime = toMilliseconds(centiseconds);
    reportedClocks.engineReported = 1;
    searchSettings.clockGiven = 1;
    game.setTimeLeft(game.computerColor(), reportedClocks.engineTime);
}

void reportOpponentTime(GameState& game, int centiseconds) {
    reportedClocks.opponentTime = toMilliseconds(centiseconds);
    reportedClocks.opponentReported = 1;
    game.setTimeLeft(otherColor(game.computerColor()), reportedClocks.opponentTime);
}

void applyReportedClocks(GameState& game) {
    if (reportedClocks.engineReported) game.setTimeLeft(game.computerColor(), reportedClocks.engineTime);
    if (reportedClocks.opponentReported)
        game.setTimeLeft(otherColor(game.computerColor()), reportedClocks.opponentTime);
}

void clearReportedClocks() {
    reportedClocks.engineReported = 0;
    searchSettings.clockGiven = 0;
    reportedClocks.opponentReported = 0;
}
