#include "partner/movechoice.h"

#include <cstring>

#include "board/board.h"
#include "driver/input.h"
#include "driver/output.h"
#include "search/history.h"
#include "search/iterate.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/transtable.h"

int stopSearch = 0;
int searchAgain = 0;
int moveNow = 0;
Move partnerMove = NO_MOVE;
int sitting = 0;
int sittingAnnounced = 0;
int partnerSitting = 0;
int partnerSaidGo = 0;
int askedPartnerToSit = 0;
int pondering = 0;
int64_t totalSearchNodes = 0;
int64_t totalQuiesceNodes = 0;

// Advanced by every board reset, so that a search can tell that a new game began meanwhile.
static unsigned gamesStarted = 0;

// Whether the game board still holds the position searchBoard was copied from (same game, same
// moves, same side to move and engine colour). The hash key cannot tell: "holding" changes it
// without changing the game.
static bool searchedPositionIsCurrent(unsigned game) {
    const Board& g = gameBoard;
    const Board& s = searchBoard;
    return game == gamesStarted && g.ply() == s.ply() && g.sideToMove() == s.sideToMove() &&
           g.computerColor() == s.computerColor() &&
           std::memcmp(g.moveHistory + 1, s.moveHistory + 1, sizeof(Move) * size_t(g.ply() - 1)) == 0;
}

void chooseMove(Move& out) {
    totalSearchNodes += searchNodes;
    totalQuiesceNodes += quiesceNodes;
    pondering = 0;
    searchNodes = 0;
    quiesceNodes = 0;
    ttHits = 0;
    ttFilled = 0;
    const unsigned game = gamesStarted;
    int score = 0;
    do {
        searchBoard.copyFrom(gameBoard);
        partnerMove |= NO_MOVE;
        moveNow = 0;
        searchAgain = 0;
        stopSearch = 0;
        partnerSaidGo = 0;
        iterativeDeepening(MAX_ITERATIONS, out, score);
    } while (searchAgain && !gameBoard.isLegalMove(partnerMove) && !moveNow);
    pollInput();
    decayHistory();
    if (!searchedPositionIsCurrent(game)) out = NO_MOVE;
}

void interruptSearch() {
    if (sitting && !pondering) return;
    stopSearch = 1;
}

void restartThinking() {
    stopSearch = 1;
    searchAgain = 1;
    clearTransTable();
}

void startSitting() {
    sitting = 1;
    output("tellics ptell sitting\n");
}

void stopSitting() {
    sitting = 0;
    sittingAnnounced = 0;
}

void takePartnerMove(Move move) {
    partnerMove = move;
    moveNow = 1;
    sitting = 0;
    sittingAnnounced = 0;
    stopSearch = 1;
}

void setMoveNow() { moveNow = 1; }

void resetPartnerState() {
    sitting = 0;
    sittingAnnounced = 0;
    stopSearch = 1;
    moveNow = 1;
    searchAgain = 0;
}

void clearPartnerFlags() {
    partnerSaidGo = 0;
    askedPartnerToSit = 0;
    sittingAnnounced = 0;
    partnerSitting = 0;
    sitting = 0;
}

void clearGameStatistics() {
    totalSearchNodes = 0;
    totalQuiesceNodes = 0;
    totalThinkTime = 0;
    decisivePly = 0;
    gamesStarted += 1;
}
