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

// The engine's time now: the last report less the time spent since it came.
static int ownTimeNow(Engine& e) {
    const int reported = e.game.engineTime();
    const double now = clockMs();
    if (reported != e.chooser.ownClockRead) {
        e.chooser.ownClockRead = reported;
        e.chooser.ownClockReadAt = now;
    }
    return reported - int(now - e.chooser.ownClockReadAt);
}

// The partner's "go" with the reason the clocks give for ending a sitting now, or nullptr
// while they still allow it: a player who sits with no time lead loses on time.
static const char* clocksEndSitting(Engine& e) {
    const int own = ownTimeNow(e);
    if (own < SIT_FLOOR_MS) return "tellics ptell go (my time is running out)\n";
    if (own - e.game.opponentTime() < SIT_MARGIN_MS) return "tellics ptell go (I am no longer ahead on time)\n";
    return nullptr;
}

// While the engine sits on its move and could move: ends the sitting when the clocks say
// so, telling the partner why. Returns whether it did.
static bool sittingEndedByClocks(Engine& e) {
    if (!e.control.sitting || !e.chooser.choosing) return false;
    Move moves[MOVE_LIST_SIZE];
    if (generateLegalMoves(e.board, moves) == 0) return false;
    const char* why = clocksEndSitting(e);
    if (!why) return false;
    e.stopSitting();
    e.host().write(why);
    return true;
}

void reportClocks(Engine& e) {
    e.host().writef("tellics ptell time %d\ntellics ptell otim %d\n", ownTimeNow(e) / 10, e.game.opponentTime() / 10);
}

// Whether the game board still holds the position the search board was copied from (same
// game, same moves, same side to move and engine colour). The hash key cannot tell: "holding" changes it
// without changing the game.
static bool searchedPositionIsCurrent(Engine& e, unsigned game) {
    const Board& g = e.board;
    const Board& s = e.search().board;
    return game == e.chooser.gamesStarted && g.ply() == s.ply() && g.sideToMove() == s.sideToMove() &&
           e.game.computerColor() == e.search().limits.game.computerColor() &&
           std::memcmp(g.moveHistory + 1, s.moveHistory + 1, sizeof(Move) * size_t(g.ply() - 1)) == 0;
}

// Whether the engine still has a move to play in the game it searched for.
static bool stillToPlay(Engine& e, unsigned game) {
    return e.modes.gameInProgress && !e.modes.forceMode && !e.modes.analyzeMode && searchedPositionIsCurrent(e, game);
}

// "sitting (move)": the engine waits for a piece to drop, naming the move it wants to play.
static void announceSitting(Engine& e, Move out, int score) {
    std::string text = "tellics ptell sitting (" + (isMove(out) ? moveText(out) : std::string("none"));
    if (score > MATE_BOUND) text += " with mate";
    text += "). Tell me \"sitting\" if no stuff comes for me or \"go\" to make one move .\n";
    e.host().write(text.c_str());
}

// Tells the partner, once until the engine moves, that only a piece from its board saves the
// engine: "dead" makes a partner (this engine, fairy-stockfish, a player) play fast to win one.
static void tellPartnerDead(Engine& e) {
    if (e.chooser.toldPartnerDead) return;
    e.host().write("tellics ptell dead\n");
    e.chooser.toldPartnerDead = true;
}

// Tells the partner that the engine is mated and sits, and how long its clock allows.
static void announceMated(Engine& e) {
    e.host().write("tellics ptell sitting (I am mated)\ntellics ptell go\n");
    tellPartnerDead(e);
    e.control.sitting = 1;
    reportClocks(e);
}

// Whether the sitting of a mated engine is over: it is told to search again or to stop
// sitting, the game changed, or the clocks end it.
static bool matedSittingOver(Engine& e) {
    return e.control.searchAgain || !e.control.sitting || !stillToPlay(e, e.chooser.choiceGame) || sittingEndedByClocks(e);
}

// The line waited for without a legal move has come (or lines came during the search): the
// next search decides afresh, with whatever the input brought; a piece that arrived makes it an
// ordinary search. Returns false when the game or the position changed meanwhile.
static bool searchForThePiece(Engine& e) {
    e.control.searchAgain = 1;
    e.game.startMoveClock();
    if (!stillToPlay(e, e.chooser.choiceGame)) return false;
    Move moves[MOVE_LIST_SIZE];
    if (generateLegalMoves(e.board, moves) != 0) {
        e.stopSitting();
    } else if (!e.control.sitting) {
        announceMated(e);
    }
    return true;
}

// The sitting rules after a bughouse search (keptRan: lines kept during it have run since);
// sets searchAgain when the chooser must search once more, and e.waiting when it must wait
// first. Returns false when the game or the position changed meanwhile.
static bool applySittingRules(Engine& e, Move out, int score, bool keptRan) {
    if (!stillToPlay(e, e.chooser.choiceGame)) return false;
    if (!isLegalMove(e.board, out)) {
        if (!e.chooser.sittingAnnounced) {
            announceSitting(e, out, score);
            // Only a piece from the partner's board can help now: a partner that sits waiting
            // for one from this board would wait until a flag falls.
            e.host().write("tellics ptell go (I have no legal move)\n");
            tellPartnerDead(e);
            e.chooser.sittingAnnounced = 1;
        }
        // Lines that came during the search are the input waited for.
        if (keptRan) return searchForThePiece(e);
        e.waiting = Engine::Waiting::PIECE;
        e.chooser.linesAtWait = e.linesTaken;
        return true;
    }
    if (score > -MATE_BOUND && e.chooser.askedPartnerToSit) {
        e.host().write("tellics ptell go (I am ok)\n");
        // partnerSitting stays: the move after this one assumes no pieces either, so the
        // partner is not asked to sit and told to go again on every move.
        e.chooser.askedPartnerToSit = 0;
    }
    // Told to move now (by "?" or the partner's move): no sitting, no asking.
    if (e.chooser.moveNow) return true;
    if (score <= MATED_SOON) {
        if (!e.control.sitting && !clocksEndSitting(e)) {
            announceMated(e);
            e.waiting = Engine::Waiting::MATED_SITTING;
        }
    } else if (score <= -MATE_BOUND && !e.control.partnerSitting) {
        e.control.searchAgain = 1;
        e.game.startMoveClock();
        e.host().write("tellics ptell sit (I am in trouble)\n");
        reportClocks(e);
        e.control.partnerSitting = 1;
        e.chooser.askedPartnerToSit = 1;
    }
    return true;
}

// Whether the opponent has no legal move after move (a mate, or a wait for a piece).
static bool leavesOpponentNoMove(Board& b, Move move) {
    Move replies[MOVE_LIST_SIZE];
    b.makeMove(move);
    const bool none = generateLegalMoves(b, replies) == 0;
    b.unmakeMove();
    return none;
}

// Where the choice stands after a search or a wait.
enum class Step { SEARCH, DONE, WAIT };

// After the sitting rules: another search, unless the game changed or the move is to be played.
static Step nextStep(Engine& e) {
    // A changed game is the main loop's to decide on, not another search's.
    if (!searchedPositionIsCurrent(e, e.chooser.choiceGame)) return Step::DONE;
    if (!e.control.searchAgain || isLegalMove(e.board, e.chooser.partnerMove) || e.chooser.moveNow) return Step::DONE;
    return Step::SEARCH;
}

// A new choice: the counts of the last one go to the game's totals.
static void beginChoice(Engine& e) {
    Search& search = e.search();
    e.chooser.totalSearchNodes += search.total(&Search::nodes);
    e.chooser.totalQuiesceNodes += search.total(&Search::quiesceNodes);
    e.control.pondering = 0;
    search.nodes = 0;
    search.quiesceNodes = 0;
    search.tableHits = search.tableFills = 0;
    e.chooser.choiceGame = e.chooser.gamesStarted;
    // Without a partner to talk to, the hands are as given and nobody sits.
    e.chooser.bughouse = !e.board.crazyhouse() && !e.chooser.noPartner;
    e.chooser.found = NO_MOVE;
    e.chooser.foundScore = 0;
    e.chooser.choosing = true;
    e.chooser.ownClockRead = e.game.engineTime();
    e.chooser.ownClockReadAt = clockMs();
}

// One search of the choice and the judgement of what it found.
static Step searchOnce(Engine& e) {
    Search& search = e.search();
    MoveChooser& c = e.chooser;
    // Hurried by a "?", the first search takes no line until it is over.
    const bool hurried = c.moveAtOnce;
    search.board.copyFrom(e.board);
    c.partnerMove |= NO_MOVE;
    // The opponent may receive a pawn and a knight from its partner at any moment.
    if (c.bughouse && !e.control.partnerSitting && !e.control.partnerSaidGo) {
        const int opponent = otherColor(e.board.sideToMove());
        search.board.addToHand(opponent, PAWN, true);
        search.board.addToHand(opponent, KNIGHT, true);
    }
    c.moveNow = 0;
    e.control.searchAgain = 0;
    e.control.stopSearch = 0;
    e.control.partnerSaidGo = 0;
    SearchLimits limits = e.searchLimits();
    limits.depth = e.settings.maxDepth;
    limits.analysis = e.modes.analyzeMode;
    // Hurried, the first iteration is all the time there is.
    limits.moveTime = hurried ? 1 : e.settings.fixedMoveTime;
    limits.clockGiven = e.settings.clockGiven;
    limits.game = e.game;
    e.runSearch([&] { search.iterativeDeepening(limits, MAX_ITERATIONS, c.found, c.foundScore); });
    // A "?" that came before this search: its move is played, no sitting, no second search.
    if (hurried) c.moveNow = 1;
    c.moveAtOnce = false;
    // The input that came during the search runs now, before the move is judged.
    const bool keptRan = e.host().runKept();
    // Where only a command can change anything, the engine waits for one as its state
    // (unless lines that came during the search have just run).
    if (search.conclude(c.found, c.foundScore, e.modes) && !keptRan) {
        e.waiting = Engine::Waiting::NEXT_COMMAND;
        return Step::DONE;
    }
    if (c.bughouse && !applySittingRules(e, c.found, c.foundScore, keptRan)) return Step::DONE;
    return choiceWaits(e) ? Step::WAIT : nextStep(e);
}

// A look at the chooser's wait: whether it is over, and what comes after it.
static Step afterWait(Engine& e) {
    if (e.waiting == Engine::Waiting::MATED_SITTING) {
        if (!matedSittingOver(e)) return Step::WAIT;
        e.waiting = Engine::Waiting::NOTHING;
        return nextStep(e);
    }
    if (e.linesTaken == e.chooser.linesAtWait) return Step::WAIT;
    e.waiting = Engine::Waiting::NOTHING;
    return searchForThePiece(e) ? nextStep(e) : Step::DONE;
}

// The choice is over: out is its move, the partner's when that is legal now.
static void finishChoice(Engine& e, Move& out) {
    MoveChooser& c = e.chooser;
    out = c.found;
    const bool bughouse = c.bughouse;
    if (bughouse && isLegalMove(e.board, c.partnerMove)) out = c.partnerMove;
    c.choosing = false;
    if (bughouse) {
        e.stopSitting();
        if (c.askedPartnerToSit || c.partnerSitsUntilMoved) e.control.partnerSitting = 0;
        c.partnerSitsUntilMoved = false;
        if (c.toldPartnerDead) e.host().write("tellics ptell x\n");
        c.toldPartnerDead = false;
        // An opponent left waiting for a piece gets one only through the partner's board: the
        // partner sits from this move on, not once the wait has grown long.
        if (!c.askedPartnerToSit && isLegalMove(e.board, out) && leavesOpponentNoMove(e.board, out)) {
            e.host().write("tellics ptell sit (my opponent cannot move)\n");
            c.askedPartnerToSit = 1;
        }
    }
    // Told to move now, the lines after that wait until the move is played.
    if (!c.moveNow) e.host().poll();
    decayHistory(e.search().history);
    if (!searchedPositionIsCurrent(e, c.choiceGame)) out = NO_MOVE;
}

bool choiceWaits(const Engine& e) {
    return e.waiting == Engine::Waiting::MATED_SITTING || e.waiting == Engine::Waiting::PIECE;
}

void chooseMove(Engine& e, Move& out) {
    Step step = Step::SEARCH;
    if (choiceWaits(e))
        step = afterWait(e);
    else
        beginChoice(e);
    while (step == Step::SEARCH) step = searchOnce(e);
    if (step == Step::WAIT) {
        out = NO_MOVE;
        return;
    }
    finishChoice(e, out);
}

void interruptSearch(Engine& e) {
    if (e.control.sitting && !e.control.pondering && !sittingEndedByClocks(e)) return;
    e.control.stopSearch = 1;
}

void restartThinking(Engine& e) {
    e.chooser.moveAtOnce = false;
    e.control.stopSearch = 1;
    e.control.searchAgain = 1;
    clearTransTable(e.tables.trans);
}

void startSitting(Engine& e) {
    // On move, a request the clocks already refuse gets their reason alone, not "sitting" and
    // the reason a moment later.
    if (e.chooser.choosing) {
        Move moves[MOVE_LIST_SIZE];
        const char* why = generateLegalMoves(e.board, moves) != 0 ? clocksEndSitting(e) : nullptr;
        if (why) return e.host().write(why);
    }
    e.control.sitting = 1;
    e.host().write("tellics ptell sitting\n");
}

void takePartnerMove(Engine& e, Move move) {
    e.chooser.partnerMove = move;
    e.chooser.moveNow = 1;
    e.stopSitting();
    e.control.stopSearch = 1;
}

void setMoveNow(Engine& e) { e.chooser.moveNow = 1; }

void moveAtOnceCommand(Engine& e) {
    e.stopSitting();
    interruptSearch(e);
    setMoveNow(e);
    if (!e.chooser.choosing && e.modes.gameInProgress && !e.modes.forceMode && !e.modes.analyzeMode && e.board.sideToMove() == e.game.computerColor())
        e.chooser.moveAtOnce = true;
}

bool movePending(Engine& e) { return e.chooser.moveAtOnce; }

void partnerSitsForAMove(Engine& e) {
    if (e.control.partnerSitting) return;
    e.control.partnerSitting = 1;
    e.chooser.partnerSitsUntilMoved = true;
}

void resetPartnerState(Engine& e) {
    e.chooser.moveAtOnce = false;
    e.stopSitting();
    e.control.stopSearch = 1;
    e.chooser.moveNow = 1;
    e.control.searchAgain = 0;
}
