#include "driver/clocks.h"

#include <climits>

#include "board/game.h"
#include "driver/state.h"
#include "search/parameters.h"

// Centiseconds to milliseconds, saturating instead of overflowing.
static int toMilliseconds(int centiseconds) {
    long long ms = 10LL * centiseconds;
    if (ms > INT_MAX) return INT_MAX;
    if (ms < INT_MIN) return INT_MIN;
    return int(ms);
}

void reportEngineTime(GameState& game, int centiseconds) {
    driverState.reportedClocks.engineTime = toMilliseconds(centiseconds);
    driverState.reportedClocks.engineReported = 1;
    searchSettings.clockGiven = 1;
    game.setTimeLeft(game.computerColor(), driverState.reportedClocks.engineTime);
}

void reportOpponentTime(GameState& game, int centiseconds) {
    driverState.reportedClocks.opponentTime = toMilliseconds(centiseconds);
    driverState.reportedClocks.opponentReported = 1;
    game.setTimeLeft(otherColor(game.computerColor()), driverState.reportedClocks.opponentTime);
}

void applyReportedClocks(GameState& game) {
    if (driverState.reportedClocks.engineReported) game.setTimeLeft(game.computerColor(), driverState.reportedClocks.engineTime);
    if (driverState.reportedClocks.opponentReported)
        game.setTimeLeft(otherColor(game.computerColor()), driverState.reportedClocks.opponentTime);
}

void clearReportedClocks() {
    driverState.reportedClocks.engineReported = 0;
    searchSettings.clockGiven = 0;
    driverState.reportedClocks.opponentReported = 0;
}
