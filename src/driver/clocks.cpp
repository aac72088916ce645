/*
 * Takes the interface's clock reports and puts them on the game's clocks. Each report is stored by
 * role, engine or opponent, and also set at once for the colour that role has now.
 * applyReportedClocks sets the stored values again for the colours as they then stand, leaving
 * alone a clock with no report.
 */
#include "driver/clocks.h"

#include <climits>

#include "board/game.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "search/parameters.h"

// Centiseconds to milliseconds, saturating instead of overflowing.
static int toMilliseconds(int centiseconds) {
    // The product is formed in 64 bits, so 300000000 gives 3000000000 and is cut to INT_MAX.
    long long ms = 10LL * centiseconds;
    if (ms > INT_MAX) return INT_MAX;
    if (ms < INT_MIN) return INT_MIN;
    return int(ms);
}

void reportEngineTime(Engine& e, int centiseconds) {
    GameState& game = e.game;
    e.driver.reportedClocks.engineTime = toMilliseconds(centiseconds);
    e.driver.reportedClocks.engineReported = 1;
    e.settings.clockGiven = 1;
    game.setTimeLeft(game.computerColor(), e.driver.reportedClocks.engineTime);
}

void reportOpponentTime(Engine& e, int centiseconds) {
    GameState& game = e.game;
    e.driver.reportedClocks.opponentTime = toMilliseconds(centiseconds);
    e.driver.reportedClocks.opponentReported = 1;
    game.setTimeLeft(otherColor(game.computerColor()), e.driver.reportedClocks.opponentTime);
}

void applyReportedClocks(Engine& e) {
    GameState& game = e.game;
    if (e.driver.reportedClocks.engineReported) game.setTimeLeft(game.computerColor(), e.driver.reportedClocks.engineTime);
    if (e.driver.reportedClocks.opponentReported)
        game.setTimeLeft(otherColor(game.computerColor()), e.driver.reportedClocks.opponentTime);
}
