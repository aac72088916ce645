#include "driver/interpreter.h"

#include <cctype>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/clocks.h"
#include "driver/commands.h"
#include "driver/editmode.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "driver/servercommands.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "driver/xboard2.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "movegen/readmove.h"
#include "partner/movechoice.h"
#include "partner/partnerchat.h"
#include "search/transtable.h"

static bool is(const char* word, const char* name) { return std::strcmp(word, name) == 0; }

static void reportIllegal(const char* prefix, const char* line) {
    output((std::string(prefix) + line + "\n").c_str());
}

static void gameOver(Engine& e) {
    resetPartnerState(e);
    e.modes.gameInProgress = 0;
}

void startNewGame(Engine& e, const char* variant) {
    if (e.modes.xboardMode && !e.modes.analyzeMode) {
        output("tellics kibitz Hello from Quillbrae ");
        output(VERSION_LABEL);
    }
    choosePersonality(e);
    output(" \n");
    interruptSearch(e);
    e.newGame();
    clearTransTable(e.tables.trans);
    resetPartnerState(e);
    e.modes.gameInProgress = 1;
    e.driver.gameEndSent = 0;
    useVariant(e, variant);
    if (e.modes.analyzeMode) e.game.setComputerColor(e.board.sideToMove());
}

void useVariant(Engine& e, const char* variant) {
    e.board.setVariant(is(variant, "bughouse") ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
}

static void opponentResigned(Engine& e) {
    reportResult(e.game.computerColor() == WHITE ? BLACK_RESIGNS : WHITE_RESIGNS);
    resetPartnerState(e);
    e.modes.gameInProgress = 0;
}

static void go(Engine& e) {
    if (!e.modes.gameInProgress) return;
    e.modes.forceMode = 0;
    e.modes.analyzeMode = 0;
    e.game.setComputerColor(e.board.sideToMove());
    e.game.startMoveClock();
    restartThinking(e);
}

// "white" and "black": side to move and the engine's colour the first protocol's way. A side
// whose opponent is in check could take the king: refused as such a set-up is.
static void handTheMoveTo(Engine& e, int side) {
    if (e.board.inCheck(otherColor(side))) {
        static Board trial;
        trial.copyFrom(e.board);
        trial.setSideToMove(side);
        return reportIllegal("tellusererror Illegal position: ", boardToFen(trial).c_str());
    }
    e.board.setSideToMove(side);
    e.game.setComputerColor(otherColor(side));
}

static void undo(Engine& e) {
    if (e.board.takeBack() < 0) {
        output("Cannot undo move\n");
    } else {
        e.tables.trans.age(-1);
        e.game.startMoveClock();
    }
    interruptSearch(e);
    if (e.modes.analyzeMode) e.game.setComputerColor(e.board.sideToMove());
}

static void removeTwo(Engine& e) {
    if (e.board.ply() < 3) {
        output("Cannot remove last move\n");
        return;
    }
    e.board.takeBack();
    e.board.takeBack();
    e.tables.trans.age(-2);
    e.game.startMoveClock();
    interruptSearch(e);
}

static void force(Engine& e) {
    e.modes.forceMode = 1;
    if (e.modes.gameInProgress) {
        if (e.modes.analyzeMode)
            interruptSearch(e);
        else
            restartThinking(e);
    }
    e.modes.analyzeMode = 0;
}

void playOpponentMove(Engine& e, const char* word, const char* line) {
    if (!e.modes.gameInProgress) return reportIllegal("Illegal move: ", line);
    // A full history cannot take the legality test's trial moves either.
    Move move = e.hasRoom() ? parseMove(e.board, word) : NO_MOVE;
    if (!e.hasRoom() || !isLegalMove(e.board, move))
        return reportIllegal("Illegal move: ", line);
    if (e.board.sideToMove() == e.game.computerColor() && !e.modes.forceMode && !e.modes.analyzeMode)
        output("It is not your move\n");
    if (playMove(e, move, 0) < 0) return reportIllegal("Tried to play illegal move: ", line);
    interruptSearch(e);
    if (e.modes.analyzeMode) e.game.setComputerColor(e.board.sideToMove());
}

// A word that is no command: a move, or in the second protocol an unknown command's error.
static void moveOrUnknown(Engine& e, const CommandLine& c) {
    if (!xboard2UnknownCommand(e, c.word(0))) playOpponentMove(e, c.word(0), c.line);
}

namespace {
using C = CommandLine;
using S = Steer;

void nothing(Engine&, const C&) {}

void analyze(Engine& e, const C&) {
    e.modes.forceMode = 0;
    e.modes.analyzeMode = 1;
    e.game.setComputerColor(e.board.sideToMove());
    // Pondering would hold the search until the next command.
    if (e.control.pondering) interruptSearch(e);
}

void easy(Engine& e, const C&) {
    e.driver.ponderEnabled = 0;
    if (e.control.pondering) interruptSearch(e);
}

// Leaves analysis; outside it "exit" ends the engine like "quit" in the first protocol and
// does nothing in the second.
void exitCommand(Engine& e, const C&) {
    if (e.modes.analyzeMode) {
        e.modes.analyzeMode = 0;
        e.modes.forceMode = 1;
        interruptSearch(e);
    } else if (e.driver.protocolVersion < 2) {
        shutDown();
    }
}

// Leaving analysis ends its search even while the engine sits.
S exitSteering(Engine& e, const C&) { return e.modes.analyzeMode || e.driver.protocolVersion < 2 ? S::STOP : S::NONE; }

// "edit" begins the set-up (its later lines never reach the table); with more words it is none.
void edit(Engine& e, const C& c) {
    if (!editModeCommand(e, c.line)) moveOrUnknown(e, c);
}

// Partner talk changes the sitting the search runs under, so it waits like a move.
S ptellSteering(Engine& e, const C& c) {
    const S s = partnerSteering(e, c.word(1), c.word(2));
    return s == S::NONE ? S::WAIT : s;
}

// The first protocol's commands. Words that are neither these, the options' command words nor
// the second protocol's are moves, which end a search.
const FaceCommand protocol1[] = {
    {"beep", nothing, S::NONE},
    {"random", nothing, S::NONE},
    {"bogus", nothing, S::NONE},
    {"draw", nothing, S::NONE},
    {"level", nothing, S::NONE},
    {"zchall", nothing, S::NONE},
    {"name", nothing, S::NONE},
    {"set", nothing, S::NONE},
    {"iset", nothing, S::NONE},
    {"post", nothing, S::NONE},
    {"computer", nothing, S::NONE},
    {"protover", protoverCommand, S::NONE},
    {"accept", nothing, S::NONE},
    // The first protocol's "new" does nothing.
    {"new", nothing, S::NONE},
    {"xboard", [](Engine& e, const C&) { e.modes.xboardMode = 1; }, S::NONE},
    {"analyze", analyze, S::INTERRUPT},
    {"hard", [](Engine& e, const C&) { e.driver.ponderEnabled = 1; }, S::NONE},
    {"easy", easy, S::NONE, [](Engine& e, const C&) { return e.control.pondering ? S::INTERRUPT : S::NONE; }},
    {"result", [](Engine& e, const C& c) {
         learnFromResultCommand(e, c.word(1));
         gameOver(e);
     }, S::STOP, nullptr, true},
    {"variant", [](Engine& e, const C& c) { startNewGame(e, c.word(1)); }, S::STOP},
    {"reset", [](Engine& e, const C& c) { startNewGame(e, c.word(1)); }, S::STOP},
    {"partner", [](Engine& e, const C& c) { partnerCommand(e, c.word(1)); }, S::NONE},
    // The "?" ends the sitting when it runs, and so the search at once.
    {"?", [](Engine& e, const C&) { moveAtOnceCommand(e); }, S::STOP},
    {"resign", [](Engine& e, const C&) { opponentResigned(e); }, S::STOP},
    {"tellics", [](Engine&, const C& c) { tellicsCommand(c.word(1)); }, S::NONE},
    {"rating", [](Engine& e, const C& c) { ratingCommand(e, c.word(1), c.word(2)); }, S::NONE},
    {"time", [](Engine& e, const C& c) { reportEngineTime(e, readNumber(c.word(1))); }, S::NONE},
    {"otim", [](Engine& e, const C& c) { reportOpponentTime(e, readNumber(c.word(1))); }, S::NONE},
    {"white", [](Engine& e, const C&) { handTheMoveTo(e, WHITE); }, S::NONE},
    {"black", [](Engine& e, const C&) { handTheMoveTo(e, BLACK); }, S::NONE},
    {"go", [](Engine& e, const C&) { go(e); }, S::STOP},
    {"exit", exitCommand, S::STOP, exitSteering},
    {"quit", [](Engine&, const C&) { shutDown(); }, S::STOP},
    {"undo", [](Engine& e, const C&) { undo(e); }, S::INTERRUPT},
    {"remove", [](Engine& e, const C&) { removeTwo(e); }, S::INTERRUPT},
    {"force", [](Engine& e, const C&) { force(e); }, S::STOP},
    {"edit", edit, S::STOP},
    {"holding", [](Engine& e, const C& c) { holdingCommand(e, c.word(1), c.word(2)); }, S::RESTART,
     [](Engine& e, const C&) { return e.board.crazyhouse() ? S::NONE : S::RESTART; }},
    {"ptell", [](Engine& e, const C& c) { ptellCommand(e, c.word(1), c.word(2)); }, S::WAIT, ptellSteering},
    {nullptr, nullptr, S::NONE},
};

// The command of the protocol in force for word: the second protocol's refine the first's.
const FaceCommand* xboardCommand(Engine& e, const char* word) {
    const FaceCommand* c = e.driver.protocolVersion >= 2 ? findCommand(xboard2Commands(), word) : nullptr;
    return c ? c : findCommand(protocol1, word);
}

// What the line does to a running search under the xboard protocols.
Steer xboardSteering(Engine& e, const CommandLine& c) {
    if (const FaceCommand* f = xboardCommand(e, c.word(0))) return f->steering(e, c);
    // A setting steers as its option says.
    if (const EngineOption* o = commandOption(c.word(0))) return o->steer;
    return Steer::INTERRUPT;
}
}  // namespace

Steer lineSteering(const char* line) {
    Engine& e = engine();
    const CommandLine c(line);
    if (!c.word(0)[0]) return Steer::WAIT;
    if (e.driver.uciMode) return uciSteering(e, c);
    const Steer s = xboardSteering(e, c);
    // The set-up's own lines wait for the search as moves do.
    return s == Steer::NONE && editing(e) ? Steer::WAIT : s;
}

void steerSearch(const char* line) { applySteering(engine(), lineSteering(line)); }

void applySteering(Engine& e, Steer steer) {
    switch (steer) {
        case Steer::NONE:
        case Steer::ANSWER:
        case Steer::WAIT: break;
        case Steer::INTERRUPT: interruptSearch(e); break;
        case Steer::STOP: e.control.stopSearch = 1; break;
        case Steer::RESTART:
            e.control.stopSearch = 1;
            e.control.searchAgain = 1;
            break;
    }
}

// Outside a go nothing waits: the words are read only while there is one.
bool lineWaits(Engine& e, const char* line) { return e.driver.uciMode && e.driver.uci.busy && uciLineWaits(e, CommandLine(line)); }

void interpretCommand(Engine& e, const char* line) {
    // Any line, a blank one too, ends a wait for the next command or line.
    if (e.waiting == Engine::Waiting::NEXT_COMMAND) e.waiting = Engine::Waiting::NOTHING;
    e.linesTaken++;
    const CommandLine c(line);
    if (!c.word(0)[0]) return;
    if (e.driver.uciMode || (inputState.commandLinesTaken == 1 && is(c.word(0), "uci"))) return uciCommand(line);
    if (editing(e) && editModeCommand(e, line)) return;
    if (const FaceCommand* f = xboardCommand(e, c.word(0))) return f->run(e, c);
    if (runOptionCommand(e, c.word(0), c.word(1))) return;
    moveOrUnknown(e, c);
}

void interpretCommand(const char* line) { interpretCommand(engine(), line); }
