#include "partner/movechoice.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "board/board.h"
#include "board/notation.h"
#include "driver/input.h"
#include "driver/output.h"
#include "driver/state.h"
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

// Whether the engine still has a move to play in the game it searched for.
static bool stillToPlay(unsigned game) {
    return gameInProgress && !forceMode && !analyzeMode && searchedPositionIsCurrent(game);
}

// "sitting (move)": the engine waits for a piece to drop, naming the move it wants to play.
static void announceSitting(Move out, int score) {
    std::string text = "tellics ptell sitting (" + (isMove(out) ? moveText(out) : std::string("none"));
    if (score > MATE_BOUND) text += " with mate";
    text += "). Tell me \"sitting\" if no stuff comes for me or \"go\" to make one move .\n";
    output(text.c_str());
}

// Mated: sits, polling the input, until told to search again or to stop sitting.
static void sitMated(unsigned game) {
    output("tellics ptell sitting (I am mated)\ntellics ptell go\n");
    sitting = 1;
    while (!searchAgain && sitting && stillToPlay(game)) {
        if (!pollInput()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The sitting rules after a bughouse search; sets searchAgain when the chooser must search
// once more. Returns false when the game or the position changed meanwhile.
static bool applySittingRules(unsigned game, Move out, int score) {
    if (!stillToPlay(game)) return false;
    if (!gameBoard.isLegalMove(out)) {
        if (!sittingAnnounced) {
            announceSitting(out, score);
            sittingAnnounced = 1;
        }
        waitForInput();
        searchAgain = 1;
        gameBoard.startMoveClock();
        // The next search decides afresh, with whatever the input brought.
        return true;
    }
    if (score > -MATE_BOUND && askedPartnerToSit) {
        output("tellics ptell go (I am ok)\n");
        // partnerSitting stays: the move after this one assumes no pieces either, so the
        // partner is not asked to sit and told to go again on every move.
        askedPartnerToSit = 0;
    }
    if (score <= -29910) {
        if (!sitting) sitMated(game);
    } else if (score <= -MATE_BOUND && !partnerSitting) {
        searchAgain = 1;
        gameBoard.startMoveClock();
        output("tellics ptell sit (I am in trouble)\n");
        partnerSitting = 1;
        askedPartnerToSit = 1;
    }
    return true;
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
    const bool bughouse = !variantIsCrazyhouse;
    int score = 0;
    for (;;) {
        searchBoard.copyFrom(gameBoard);
        partnerMove |= NO_MOVE;
        // The opponent may receive a pawn and a knight from its partner at any moment.
        if (bughouse && !partnerSitting && !partnerSaidGo) {
            const int opponent = otherColor(gameBoard.sideToMove());
            searchBoard.addToHand(opponent, PAWN, true);
            searchBoard.addToHand(opponent, KNIGHT, true);
        }
        moveNow = 0;
        searchAgain = 0;
        stopSearch = 0;
        partnerSaidGo = 0;
        iterativeDeepening(MAX_ITERATIONS, out, score);
        if (bughouse && !applySittingRules(game, out, score)) break;
        if (!searchAgain || gameBoard.isLegalMove(partnerMove) || moveNow) break;
    }
    if (bughouse) {
        sitting = 0;
        sittingAnnounced = 0;
        if (askedPartnerToSit) partnerSitting = 0;
    }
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
