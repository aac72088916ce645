#include "partner/partnerchat.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "board/game.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "movegen/readmove.h"
#include "partner/movechoice.h"
#include "search/control.h"
#include "search/host.h"
#include "search/teamclocks.h"

// Partners type in any letter case.
static bool sameWord(const char* word, const char* name) {
    for (; *word && *name; word++, name++)
        if (std::tolower((unsigned char)*word) != *name) return false;
    return *word == *name;
}

static bool isAnyOf(const char* word, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (sameWord(word, name)) return true;
    return false;
}

void partnerHelp(Engine& e, const char* topic) {
    if (sameWord(topic, "intro")) {
        const std::string web = QUILLBRAE_WEB_ADDRESS;
        e.host().write(("tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the commands I "
                     "understand" + (web.empty() ? "." : " and please visit " + web) + "\n")
                        .c_str());
    } else if (isAnyOf(topic, {"sitting", "frozen"})) {
        e.host().write("tellics ptell if you tell me that you are sitting I know that no stuff comes for me or my "
               "opponent. \n");
    } else if (isAnyOf(topic, {"sit", "go"})) {
        e.host().write("tellics ptell sit means to sit, go means to stop sitting. \n");
    } else if (isAnyOf(topic, {"time", "otim"})) {
        e.host().write("tellics ptell time and otim with your clock and your opponent's in centiseconds let me "
               "consider the time on your board. \n");
    } else if (isAnyOf(topic, {"fast", "dead", "slow", "x"})) {
        e.host().write("tellics ptell fast or dead make me play fast, slow or x at normal speed again. \n");
    } else if (sameWord(topic, "move")) {
        e.host().write("tellics ptell move makes me move at once; move and a move make me play that move. \n");
    } else if (sameWord(topic, "cancel")) {
        e.host().write("tellics ptell cancel ends my sitting and forgets that you sit. \n");
    } else if (sameWord(topic, "flag")) {
        e.host().write("tellics ptell Use flag to tell me to flag my opponent (I usally have autoflag on, but "
               "sometimes I forget).\n");
    } else if (sameWord(topic, "abort")) {
        e.host().write("tellics ptell Use abort to make me offer or accept an abort request\n");
    } else if (!topic[0]) {
        e.host().write("tellics ptell I understand the following commands:  sitting/frozen, sit, go, move (now), "
               "move <a move>, cancel, fast/dead, slow/x, time, otim, flag and abort. Also If you tell me a "
               "move then I'll play it. Tell me help <the command> for help on that command.\n");
    } else {
        e.host().write(("tellics ptell Sorry I don't have help on " + std::string(topic) + "\n").c_str());
    }
}

// A clock the partner reports in centiseconds, in milliseconds; nonsense reads as unknown.
static int reportedClock(const char* centiseconds) {
    char* end = nullptr;
    long value = std::strtol(centiseconds, &end, 10);
    if (end == centiseconds || value < 0) return -1;
    return value > INT_MAX / 10 ? INT_MAX : int(value) * 10;
}

Steer partnerSteering(Engine& e, const char* word1, const char* word2) {
    if (sameWord(word1, "help") || (e.board.crazyhouse() && e.modes.gameInProgress)) return Steer::NONE;
    if (isMove(parseMove(e.board, word1))) return Steer::STOP;
    if (isAnyOf(word1, {"sitting", "frozen", "sit", "cancel"})) return Steer::RESTART;
    if (sameWord(word1, "i")) return isAnyOf(word2, {"sit", "sit,"}) ? Steer::RESTART : Steer::NONE;
    if (sameWord(word1, "move") && isMove(parseMove(e.board, word2))) return Steer::STOP;
    if (isAnyOf(word1, {"go", "move"})) {
        // A sitting engine lets nothing else end its search.
        e.stopSitting();
        return Steer::INTERRUPT;
    }
    return Steer::NONE;
}

// The answer to a move the partner tells the engine to play. It is played on the engine's own
// move, if legal by then; a move told on the opponent's turn is not kept for the next one.
static void acknowledgeMove(Engine& e, const char* word) {
    if (e.board.sideToMove() == e.game.computerColor())
        e.host().write(("tellics ptell OK, I play " + std::string(word) + " if it is legal.\n").c_str());
    else
        e.host().write(("tellics ptell Sorry, it is not my move: tell me " + std::string(word) +
                     " again when it is.\n").c_str());
}

int handlePartnerCommand(Engine& e, const char* word1, const char* word2) {
    if (sameWord(word1, "help")) {
        partnerHelp(e, word2);
        return 1;
    }
    // A crazyhouse game has no partner to obey.
    if (e.board.crazyhouse() && e.modes.gameInProgress) return 1;
    Move move = parseMove(e.board, word1);
    if (isMove(move)) {
        takePartnerMove(e, move);
        acknowledgeMove(e, word1);
        return 0;
    }
    if (isAnyOf(word1, {"sitting", "frozen"})) {
        e.control.partnerSitting = 1;
        e.stopSitting();
    } else if (sameWord(word1, "sit")) {
        startSitting(e);
    } else if (sameWord(word1, "go")) {
        e.control.partnerSaidGo = 1;
        e.stopSitting();
        interruptSearch(e);
    } else if (sameWord(word1, "move")) {
        // "move" with a move is that move; alone it is "move now".
        Move suggested = parseMove(e.board, word2);
        if (isMove(suggested)) {
            takePartnerMove(e, suggested);
            acknowledgeMove(e, word2);
        } else {
            e.stopSitting();
            interruptSearch(e);
            setMoveNow(e);
        }
    } else if (sameWord(word1, "time")) {
        // Clock reports come by the thousand: they are stored, never answered.
        e.game.team.partnerMs = reportedClock(word2);
        return 1;
    } else if (sameWord(word1, "otim")) {
        e.game.team.partnerOpponentMs = reportedClock(word2);
        return 1;
    } else if (isAnyOf(word1, {"fast", "dead"})) {
        e.game.team.hurry = true;
        // "dead": the partner cannot move until a piece comes from this board.
        if (sameWord(word1, "dead")) e.game.team.partnerStuck = true;
        e.host().write("tellics ptell OK, I play fast.\n");
    } else if (isAnyOf(word1, {"slow", "x"})) {
        e.game.team.hurry = e.game.team.partnerStuck = false;
        e.host().write("tellics ptell OK, I play at my normal speed.\n");
    } else if (sameWord(word1, "i")) {
        // The partner tells what it does ("I sit, tell me 'go' to continue", "I play fast"):
        // while it sits no pieces come from its board for this move.
        if (isAnyOf(word2, {"sit", "sit,"})) partnerSitsForAMove(e);
        return 1;
    } else if (sameWord(word1, "partner")) {
        // Another engine introducing itself.
        return 1;
    } else if (sameWord(word1, "flag")) {
        e.host().write("tellics flag\n");
    } else if (sameWord(word1, "cancel")) {
        e.control.partnerSitting = 0;
        e.stopSitting();
    } else if (sameWord(word1, "abort")) {
        e.host().write("tellics abort\n");
    } else if (isAnyOf(word1, {"hi.", "hi!"})) {
        // The greeting and the answer of another engine like this one: answering them would
        // start an endless exchange of greetings between the two.
        return 1;
    } else if (isAnyOf(word1, {"hi", "hello", "hiya"})) {
        e.host().write("tellics ptell hi!\n");
        return 1;
    } else {
        return -1;
    }
    return 0;
}
