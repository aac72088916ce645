#include "driver/clocks.h"

#include <climits>

#include "board/board.h"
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

void reportEngineTime(Board& board, int centiseconds) {
    reportedEngineTime = toMilliseconds(centiseconds);
    engineTimeReported = 1;
    clockGiven = 1;
    board.setTimeLeft(board.computerColor(), reportedEngineTime);
}

void reportOpponentTime(Board& board, int centiseconds) {
    reportedOpponentTime = toMilliseconds(centiseconds);
    opponentTimeReported = 1;
    board.setTimeLeft(otherColor(board.computerColor()), reportedOpponentTime);
}

void applyReportedClocks(Board& board) {
    if (engineTimeReported) board.setTimeLeft(board.computerColor(), reportedEngineTime);
    if (opponentTimeReported)
        board.setTimeLeft(otherColor(board.computerColor()), reportedOpponentTime);
}

void clearReportedClocks() {
    engineTimeReported = 0;
    clockGiven = 0;
    opponentTimeReported = 0;
}
