#include "partner/movechoice.h"

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/clock.h"
#include "board/game.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "search/control.h"
#include "search/host.h"
#include "search/history.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/teamclocks.h"
#include "search/transtable.h"

// Advanced by every board reset, so that a search can tell that a new game began meanwhile.
static unsigned gamesStarted = 0;

// The partner said it sits: no pieces come from its board until the engine has moved.
static bool partnerSitsUntilMoved = false;

// Set while chooseMove runs: only then does the engine's own clock run.
static bool choosing = false;
// Told to move now on its turn before its search began: the next search plays at once.
static bool moveAtOnce = false;
// The engine's clock as last reported, and when that report was first seen.
static int ownClockRead = 0;
static double ownClockReadAt = 0;

// The engine's time now: the last report less the time spent since it came.
static int ownTimeNow() {
    const int reported = engine().game.engineTime();
    const double now = clockMs();
    if (reported != ownClockRead) {
        ownClockRead = reported;
        ownClockReadAt = now;
    }
    return reported - int(now - ownClockReadAt);
}

// The partner's "go" with the reason the clocks give for ending a sitting now, or nullptr
// while they still allow it: a player who sits with no time lead loses on time.
static const char* clocksEndSitting() {
    const int own = ownTimeNow();
    if (own < SIT_FLOOR_MS) return "tellics ptell go (my time is running out)\n";
    if (own - engine().game.opponentTime() < SIT_MARGIN_MS) return "tellics ptell go (I am no longer ahead on time)\n";
    return nullptr;
}

// While the engine sits on its move and could move: ends the sitting when the clocks say
// so, telling the partner why. Returns whether it did.
static bool sittingEndedByClocks() {
    if (!engine().control.sitting || !choosing) return false;
    Move moves[MOVE_LIST_SIZE];
    if (generateLegalMoves(engine().board, moves) == 0) return false;
    const char* why = clocksEndSitting();
    if (!why) return false;
    stopSitting();
    searchWrite(why);
    return true;
}

void reportClocks() {
    searchWritef("tellics ptell time %d\ntellics ptell otim %d\n", ownTimeNow() / 10, engine().game.opponentTime() / 10);
}

// Whether the game board still holds the position the search board was copied from (same
// game, same moves, same side to move and engine colour). The hash key cannot tell: "holding" changes it
// without changing the game.
static bool searchedPositionIsCurrent(unsigned game) {
    const Board& g = engine().board;
    const Board& s = engine().search().board;
    return game == gamesStarted && g.ply() == s.ply() && g.sideToMove() == s.sideToMove() &&
           engine().game.computerColor() == engine().search().limits.game.computerColor() &&
           std::memcmp(g.moveHistory + 1, s.moveHistory + 1, sizeof(Move) * size_t(g.ply() - 1)) == 0;
}

// Whether the engine still has a move to play in the game it searched for.
static bool stillToPlay(unsigned game) {
    return engine().modes.gameInProgress && !engine().modes.forceMode && !engine().modes.analyzeMode && searchedPositionIsCurrent(game);
}

// "sitting (move)": the engine waits for a piece to drop, naming the move it wants to play.
static void announceSitting(Move out, int score) {
    std::string text = "tellics ptell sitting (" + (isMove(out) ? moveText(out) : std::string("none"));
    if (score > MATE_BOUND) text += " with mate";
    text += "). Tell me \"sitting\" if no stuff comes for me or \"go\" to make one move .\n";
    searchWrite(text.c_str());
}

// Tells the partner that the engine is mated and sits, and how long its clock allows.
static void announceMated() {
    searchWrite("tellics ptell sitting (I am mated)\ntellics ptell go\n");
    engine().control.sitting = 1;
    reportClocks();
}

// Mated: sits, polling the input, until told to search again or to stop sitting, or the
// clocks end it.
static void sitMated(unsigned game) {
    announceMated();
    while (!engine().control.searchAgain && engine().control.sitting && stillToPlay(game) && !sittingEndedByClocks()) {
        if (!searchHost().poll()) searchHost().awaitInput(2);
    }
}

// The sitting rules after a bughouse search; sets searchAgain when the chooser must search
// once more. Returns false when the game or the position changed meanwhile.
static bool applySittingRules(unsigned game, Move out, int score) {
    if (!stillToPlay(game)) return false;
    if (!isLegalMove(engine().board, out)) {
        if (!engine().chooser.sittingAnnounced) {
            announceSitting(out, score);
            // Only a piece from the partner's board can help now: a partner that sits waiting
            // for one from this board would wait until a flag falls.
            searchWrite("tellics ptell go (I have no legal move)\n");
            engine().chooser.sittingAnnounced = 1;
        }
        searchHost().waitForInput();
        engine().control.searchAgain = 1;
        engine().game.startMoveClock();
        if (!stillToPlay(game)) return false;
        // The next search decides afresh, with whatever the input brought; a piece that
        // arrived makes it an ordinary search.
        Move moves[MOVE_LIST_SIZE];
        if (generateLegalMoves(engine().board, moves) != 0) {
            stopSitting();
        } else if (!engine().control.sitting) {
            announceMated();
        }
        return true;
    }
    if (score > -MATE_BOUND && engine().chooser.askedPartnerToSit) {
        searchWrite("tellics ptell go (I am ok)\n");
        // partnerSitting stays: the move after this one assumes no pieces either, so the
        // partner is not asked to sit and told to go again on every move.
        engine().chooser.askedPartnerToSit = 0;
    }
    // Told to move now (by "?" or the partner's move): no sitting, no asking.
    if (engine().chooser.moveNow) return true;
    if (score <= MATED_SOON) {
        if (!engine().control.sitting && !clocksEndSitting()) sitMated(game);
    } else if (score <= -MATE_BOUND && !engine().control.partnerSitting) {
        engine().control.searchAgain = 1;
        engine().game.startMoveClock();
        searchWrite("tellics ptell sit (I am in trouble)\n");
        reportClocks();
        engine().control.partnerSitting = 1;
        engine().chooser.askedPartnerToSit = 1;
    }
    return true;
}

void chooseMove(Move& out) {
    Search& search = engine().search();
    engine().chooser.totalSearchNodes += search.total(&Search::nodes);
    engine().chooser.totalQuiesceNodes += search.total(&Search::quiesceNodes);
    engine().control.pondering = 0;
    search.nodes = 0;
    search.quiesceNodes = 0;
    search.tableHits = search.tableFills = 0;
    const unsigned game = gamesStarted;
    // Without a partner to talk to, the hands are as given and nobody sits.
    const bool bughouse = !engine().board.crazyhouse() && !engine().chooser.noPartner;
    int score = 0;
    choosing = true;
    // Hurried by a "?", the first search takes no line until it is over.
    bool hurried = moveAtOnce;
    ownClockRead = engine().game.engineTime();
    ownClockReadAt = clockMs();
    for (;;) {
        search.board.copyFrom(engine().board);
        engine().chooser.partnerMove |= NO_MOVE;
        // The opponent may receive a pawn and a knight from its partner at any moment.
        if (bughouse && !engine().control.partnerSitting && !engine().control.partnerSaidGo) {
            const int opponent = otherColor(engine().board.sideToMove());
            search.board.addToHand(opponent, PAWN, true);
            search.board.addToHand(opponent, KNIGHT, true);
        }
        engine().chooser.moveNow = 0;
        engine().control.searchAgain = 0;
        engine().control.stopSearch = 0;
        engine().control.partnerSaidGo = 0;
        SearchLimits limits = engine().searchLimits();
        limits.depth = engine().settings.maxDepth;
        limits.analysis = engine().modes.analyzeMode;
        // Hurried, the first iteration is all the time there is.
        limits.moveTime = hurried ? 1 : engine().settings.fixedMoveTime;
        limits.clockGiven = engine().settings.clockGiven;
        limits.game = engine().game;
        search.iterativeDeepening(limits, MAX_ITERATIONS, out, score);
        // A "?" that came before this search: its move is played, no sitting, no second search.
        if (hurried) engine().chooser.moveNow = 1;
        hurried = moveAtOnce = false;
        // The input that came during the search runs now, before the move is judged.
        searchHost().runKept();
        search.conclude(out, score, engine().modes);
        if (bughouse && !applySittingRules(game, out, score)) break;
        // A changed game is the main loop's to decide on, not another search's.
        if (!searchedPositionIsCurrent(game)) break;
        if (!engine().control.searchAgain || isLegalMove(engine().board, engine().chooser.partnerMove) || engine().chooser.moveNow) break;
    }
    // The partner's move, when it is legal now, is played instead of the engine's own.
    if (bughouse && isLegalMove(engine().board, engine().chooser.partnerMove)) out = engine().chooser.partnerMove;
    choosing = false;
    if (bughouse) {
        stopSitting();
        if (engine().chooser.askedPartnerToSit || partnerSitsUntilMoved) engine().control.partnerSitting = 0;
        partnerSitsUntilMoved = false;
    }
    // Told to move now, the lines after that wait until the move is played.
    if (!engine().chooser.moveNow) searchHost().poll();
    decayHistory(search.history);
    if (!searchedPositionIsCurrent(game)) out = NO_MOVE;
}

void interruptSearch() {
    if (engine().control.sitting && !engine().control.pondering && !sittingEndedByClocks()) return;
    engine().control.stopSearch = 1;
}

void restartThinking() {
    moveAtOnce = false;
    engine().control.stopSearch = 1;
    engine().control.searchAgain = 1;
    clearTransTable(engine().tables.trans);
}

void startSitting() {
    // On move, a request the clocks already refuse gets their reason alone, not "sitting" and
    // the reason a moment later.
    if (choosing) {
        Move moves[MOVE_LIST_SIZE];
        const char* why = generateLegalMoves(engine().board, moves) != 0 ? clocksEndSitting() : nullptr;
        if (why) return searchWrite(why);
    }
    engine().control.sitting = 1;
    searchWrite("tellics ptell sitting\n");
}

void stopSitting() {
    engine().control.sitting = 0;
    engine().chooser.sittingAnnounced = 0;
}

void takePartnerMove(Move move) {
    engine().chooser.partnerMove = move;
    engine().chooser.moveNow = 1;
    stopSitting();
    engine().control.stopSearch = 1;
}

void setMoveNow() { engine().chooser.moveNow = 1; }

void moveAtOnceCommand() {
    stopSitting();
    interruptSearch();
    setMoveNow();
    if (!choosing && engine().modes.gameInProgress && !engine().modes.forceMode && !engine().modes.analyzeMode && engine().board.sideToMove() == engine().game.computerColor())
        moveAtOnce = true;
}

bool movePending() { return moveAtOnce; }

void partnerSitsForAMove() {
    if (engine().control.partnerSitting) return;
    engine().control.partnerSitting = 1;
    partnerSitsUntilMoved = true;
}

void resetPartnerState() {
    moveAtOnce = false;
    stopSitting();
    engine().control.stopSearch = 1;
    engine().chooser.moveNow = 1;
    engine().control.searchAgain = 0;
}

void clearPartnerFlags() {
    partnerSitsUntilMoved = false;
    engine().game.team = TeamClocks{};
    engine().control.partnerSaidGo = 0;
    engine().chooser.askedPartnerToSit = 0;
    engine().control.partnerSitting = 0;
    stopSitting();
}

void clearGameStatistics() {
    engine().chooser.totalSearchNodes = 0;
    engine().chooser.totalQuiesceNodes = 0;
    engine().search().totalThinkTime = 0;
    engine().game.decisivePly = 0;
    gamesStarted += 1;
}
