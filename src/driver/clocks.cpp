#include "driver/clocks.h"

#include <climits>

#include "board/game.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "search/parameters.h"

// Centiseconds to milliseconds, saturating instead of overflowing.
static int toMilliseconds(int centiseconds) {
    long long ms = 10LL * centiseconds;
    if (ms > INT_MAX) return INT_MAX;
    if (ms < INT_MIN) return INT_MIN;
    return int(ms);
}

void reportEngineTime(GameState& game, int centiseconds) {
    engine().driver.reportedClocks.engineTime = toMilliseconds(centiseconds);
    engine().driver.reportedClocks.engineReported = 1;
    engine().settings.clockGiven = 1;
    game.setTimeLeft(game.computerColor(), engine().driver.reportedClocks.engineTime);
}

void reportOpponentTime(GameState& game, int centiseconds) {
    engine().driver.reportedClocks.opponentTime = toMilliseconds(centiseconds);
    engine().driver.reportedClocks.opponentReported = 1;
    game.setTimeLeft(otherColor(game.computerColor()), engine().driver.reportedClocks.opponentTime);
}

void applyReportedClocks(GameState& game) {
    if (engine().driver.reportedClocks.engineReported) game.setTimeLeft(game.computerColor(), engine().driver.reportedClocks.engineTime);
    if (engine().driver.reportedClocks.opponentReported)
        game.setTimeLeft(otherColor(game.computerColor()), engine().driver.reportedClocks.opponentTime);
}
