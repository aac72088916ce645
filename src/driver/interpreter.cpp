#include "driver/interpreter.h"

#include <cctype>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/clocks.h"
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

constexpr int WORD_SIZE = 512;
constexpr int WORD_COUNT = 5;

// Splits the line into its first five blank-separated words; missing words are empty.
static void splitWords(const char* line, char words[WORD_COUNT][WORD_SIZE]) {
    const char* p = line;
    for (int i = 0; i < WORD_COUNT; i++) {
        while (*p && std::isspace((unsigned char)*p)) p++;
        int n = 0;
        while (*p && !std::isspace((unsigned char)*p)) {
            if (n < WORD_SIZE - 1) words[i][n++] = *p;
            p++;
        }
        words[i][n] = '\0';
    }
}

static bool is(const char* word, const char* name) { return std::strcmp(word, name) == 0; }

static bool isAnyOf(const char* word, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (is(word, name)) return true;
    return false;
}

static void reportIllegal(const char* prefix, const char* line) {
    output((std::string(prefix) + line + "\n").c_str());
}

static void gameOver() {
    resetPartnerState(engine());
    engine().modes.gameInProgress = 0;
}

void startNewGame(const char* variant) {
    if (engine().modes.xboardMode && !engine().modes.analyzeMode) {
        output("tellics kibitz Hello from Quillbrae ");
        output(VERSION_LABEL);
    }
    choosePersonality();
    output(" \n");
    interruptSearch(engine());
    engine().newGame();
    clearTransTable(engine().tables.trans);
    resetPartnerState(engine());
    engine().modes.gameInProgress = 1;
    engine().driver.gameEndSent = 0;
    useVariant(variant);
    if (engine().modes.analyzeMode) engine().game.setComputerColor(engine().board.sideToMove());
}

void useVariant(const char* variant) {
    engine().board.setVariant(is(variant, "bughouse") ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
}

static void opponentResigned() {
    reportResult(engine().game.computerColor() == WHITE ? BLACK_RESIGNS : WHITE_RESIGNS);
    resetPartnerState(engine());
    engine().modes.gameInProgress = 0;
}

static void go() {
    if (!engine().modes.gameInProgress) return;
    engine().modes.forceMode = 0;
    engine().modes.analyzeMode = 0;
    engine().game.setComputerColor(engine().board.sideToMove());
    engine().game.startMoveClock();
    restartThinking(engine());
}

// "white" and "black": side to move and the engine's colour the first protocol's way. A side
// whose opponent is in check could take the king: refused as such a set-up is.
static void handTheMoveTo(int side) {
    if (engine().board.inCheck(otherColor(side))) {
        static Board trial;
        trial.copyFrom(engine().board);
        trial.setSideToMove(side);
        return reportIllegal("tellusererror Illegal position: ", boardToFen(trial).c_str());
    }
    engine().board.setSideToMove(side);
    engine().game.setComputerColor(otherColor(side));
}

static void undo() {
    if (engine().board.takeBack() < 0) {
        output("Cannot undo move\n");
    } else {
        engine().tables.trans.age(-1);
        engine().game.startMoveClock();
    }
    interruptSearch(engine());
    if (engine().modes.analyzeMode) engine().game.setComputerColor(engine().board.sideToMove());
}

static void removeTwo() {
    if (engine().board.ply() < 3) {
        output("Cannot remove last move\n");
        return;
    }
    engine().board.takeBack();
    engine().board.takeBack();
    engine().tables.trans.age(-2);
    engine().game.startMoveClock();
    interruptSearch(engine());
}

static void force() {
    engine().modes.forceMode = 1;
    if (engine().modes.gameInProgress) {
        if (engine().modes.analyzeMode)
            interruptSearch(engine());
        else
            restartThinking(engine());
    }
    engine().modes.analyzeMode = 0;
}

void playOpponentMove(const char* word, const char* line) {
    if (!engine().modes.gameInProgress) return reportIllegal("Illegal move: ", line);
    // A full history cannot take the legality test's trial moves either.
    Move move = engine().hasRoom() ? parseMove(engine().board, word) : NO_MOVE;
    if (!engine().hasRoom() || !isLegalMove(engine().board, move))
        return reportIllegal("Illegal move: ", line);
    if (engine().board.sideToMove() == engine().game.computerColor() && !engine().modes.forceMode && !engine().modes.analyzeMode)
        output("It is not your move\n");
    if (playMove(move, 0) < 0) return reportIllegal("Tried to play illegal move: ", line);
    interruptSearch(engine());
    if (engine().modes.analyzeMode) engine().game.setComputerColor(engine().board.sideToMove());
}

namespace {
// What a command of the first protocol does to a running search.
Steer steering(const char* command, const char* arg1, const char* arg2) {
    // A setting steers as its option says; "memory" is the second protocol's "hash".
    if (const EngineOption* o = commandOption(is(command, "memory") ? "hash" : command)) return o->steer;
    if (is(command, "option")) {
        const std::string name(arg1, std::strcspn(arg1, "="));
        const EngineOption* o = findOption(name.c_str(), EngineOption::FEATURE);
        return o ? o->steer : Steer::NONE;
    }
    if (isAnyOf(command, {"beep", "random", "bogus", "draw", "level", "zchall", "name", "set", "iset", "post",
                          "computer", "protover", "xboard", "hard", "partner", "tellics", "rating", "time",
                          "otim", "white", "black", "accept"}))
        return Steer::NONE;
    // "new" of the first protocol does nothing; the second one's starts a game.
    if (is(command, "new")) return engine().driver.protocolVersion >= 2 ? Steer::STOP : Steer::NONE;
    if (isAnyOf(command, {"variant", "reset", "resign", "go", "quit", "setboard", "edit"}) ||
        std::strncmp(command, "result", 6) == 0)
        return Steer::STOP;
    // Leaving analysis ends its search even while the engine sits.
    if (is(command, "exit")) return engine().modes.analyzeMode || engine().driver.protocolVersion < 2 ? Steer::STOP : Steer::NONE;
    if (is(command, "force")) return Steer::STOP;
    if (is(command, "easy")) return engine().control.pondering ? Steer::INTERRUPT : Steer::NONE;
    if (isAnyOf(command, {"analyze", "undo", "remove", "usermove", "playother"})) return Steer::INTERRUPT;
    if (is(command, "holding")) return engine().board.crazyhouse() ? Steer::NONE : Steer::RESTART;
    if (is(command, "ptell")) return partnerSteering(engine(), arg1, arg2);
    // Protocol 2's other commands answer or set what the next search reads.
    if (engine().driver.protocolVersion >= 2 && isAnyOf(command, {"ping", "st", "nopost", "hint", "bk", "accepted", "rejected",
                                                   "ics", "egtpath", "variant"}))
        return Steer::NONE;
    // Anything else is taken as a move, which ends the search.
    return Steer::INTERRUPT;
}
}  // namespace

bool runsDuringSearch(const char* line) {
    char words[WORD_COUNT][WORD_SIZE];
    splitWords(line, words);
    if (engine().driver.uciMode) return isAnyOf(words[0], {"stop", "ponderhit", "isready"});
    return engine().driver.protocolVersion >= 2 && is(words[0], ".");
}

bool leavesSearchAlone(const char* line) {
    char words[WORD_COUNT][WORD_SIZE];
    splitWords(line, words);
    // Partner talk changes the sitting the search runs under, so it waits like a move.
    if (engine().driver.uciMode || !words[0][0] || is(words[0], "ptell") || editing()) return false;
    return steering(words[0], words[1], words[2]) == Steer::NONE;
}

void steerSearch(const char* line) {
    char words[WORD_COUNT][WORD_SIZE];
    splitWords(line, words);
    if (!words[0][0]) return;
    if (engine().driver.uciMode) {
        // The other UCI lines wait for the best move; quit ends the search first.
        if (is(words[0], "quit")) engine().control.stopSearch = 1;
        return;
    }
    if (is(words[0], "?")) engine().stopSitting();
    switch (steering(words[0], words[1], words[2])) {
        case Steer::NONE: break;
        case Steer::INTERRUPT: interruptSearch(engine()); break;
        case Steer::STOP: engine().control.stopSearch = 1; break;
        case Steer::RESTART:
            engine().control.stopSearch = 1;
            engine().control.searchAgain = 1;
            break;
    }
}

void interpretCommand(const char* line) {
    char words[WORD_COUNT][WORD_SIZE];
    splitWords(line, words);
    const char* command = words[0];
    const char* arg1 = words[1];
    const char* arg2 = words[2];

    if (!command[0]) return;
    if (engine().driver.uciMode || (inputState.commandLinesTaken == 1 && is(command, "uci"))) return uciCommand(line);
    if (editModeCommand(line) || xboard2Command(line)) return;
    if (isAnyOf(command, {"beep", "random", "bogus", "draw", "level", "zchall", "name", "set",
                          "iset", "post", "computer", "protover"})) {
    } else if (is(command, "xboard")) {
        engine().modes.xboardMode = 1;
    } else if (is(command, "analyze")) {
        engine().modes.forceMode = 0;
        engine().modes.analyzeMode = 1;
        engine().game.setComputerColor(engine().board.sideToMove());
        // Pondering would hold the search until the next command.
        if (engine().control.pondering) interruptSearch(engine());
    } else if (is(command, "hard")) {
        engine().driver.ponderEnabled = 1;
    } else if (is(command, "easy")) {
        engine().driver.ponderEnabled = 0;
        if (engine().control.pondering) interruptSearch(engine());
    } else if (std::strncmp(command, "result", 6) == 0) {
        learnFromResultCommand(arg1);
        gameOver();
    } else if (isAnyOf(command, {"new", "accept"})) {
    } else if (isAnyOf(command, {"variant", "reset"})) {
        startNewGame(arg1);
    } else if (is(command, "partner")) {
        partnerCommand(arg1);
    } else if (is(command, "?")) {
        moveAtOnceCommand(engine());
    } else if (is(command, "resign")) {
        opponentResigned();
    } else if (runOptionCommand(command, arg1)) {
    } else if (is(command, "tellics")) {
        tellicsCommand(arg1);
    } else if (is(command, "rating")) {
        ratingCommand(arg1, arg2);
    } else if (is(command, "time")) {
        reportEngineTime(engine().game, readNumber(arg1));
    } else if (is(command, "otim")) {
        reportOpponentTime(engine().game, readNumber(arg1));
    } else if (is(command, "white")) {
        handTheMoveTo(WHITE);
    } else if (is(command, "black")) {
        handTheMoveTo(BLACK);
    } else if (is(command, "go")) {
        go();
    } else if (is(command, "exit") && engine().modes.analyzeMode) {
        // Leaves analysis; outside it "exit" ends the engine like "quit" in the first protocol
        // and does nothing in the second.
        engine().modes.analyzeMode = 0;
        engine().modes.forceMode = 1;
        interruptSearch(engine());
    } else if (is(command, "exit") && engine().driver.protocolVersion >= 2) {
    } else if (isAnyOf(command, {"quit", "exit"})) {
        shutDown();
    } else if (is(command, "undo")) {
        undo();
    } else if (is(command, "remove")) {
        removeTwo();
    } else if (is(command, "force")) {
        force();
    } else if (is(command, "holding")) {
        holdingCommand(arg1, arg2);
    } else if (is(command, "ptell")) {
        ptellCommand(arg1, arg2);
    } else if (!xboard2UnknownCommand(command)) {
        playOpponentMove(command, line);
    }
}
