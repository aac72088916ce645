#include "driver/clocks.h"

#include <climits>

#include "board/game.h"
#include "search/parameters.h"

int reportedEngineTime = 0;
int reportedOpponentTime = 0;
int engineTimeReported = 0;
int opponentTimeReported = 0;

// Centiseconds to milliseconds, saturating instead of overflowing.
static int toMilliseconds(int centiseconds) {
    long long ms = 10LL * centiseconds;
    if (ms > INT_MAX) return INT_MAX;
    if (ms < INT_MIN) return INT_MIN;
    return int(ms);
}

void reportEngineTime(GameState& game, int centiseconds) {
    reportedEngineTime = toMilliseconds(centiseconds);
    engineTimeReported = 1;
    searchSettings.clockGiven = 1;
    game.setTimeLeft(game.computerColor(), reportedEngineTime);
}

void reportOpponentTime(GameState& game, int centiseconds) {
    reportedOpponentTime = toMilliseconds(centiseconds);
    opponentTimeReported = 1;
    game.setTimeLeft(otherColor(game.computerColor()), reportedOpponentTime);
}

void applyReportedClocks(GameState& game) {
    if (engineTimeReported) game.setTimeLeft(game.computerColor(), reportedEngineTime);
    if (opponentTimeReported)
        game.setTimeLeft(otherColor(game.computerColor()), reportedOpponentTime);
}

void clearReportedClocks() {
    engineTimeReported = 0;
    searchSettings.clockGiven = 0;
    opponentTimeReported = 0;
}
