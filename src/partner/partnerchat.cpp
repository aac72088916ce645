#include "partner/partnerchat.h"

#include <cctype>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "board/notation.h"
#include "movegen/readmove.h"
#include "search/control.h"
#include "search/host.h"
#include "partner/movechoice.h"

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

void partnerHelp(const char* topic) {
    if (sameWord(topic, "intro")) {
        searchWrite((std::string("tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the "
                            "commands I understand and please visit ") +
                QUILLBRAE_WEB_ADDRESS + "\n")
                   .c_str());
    } else if (isAnyOf(topic, {"sitting", "frozen"})) {
        searchWrite("tellics ptell if you tell me that you are sitting I know that no stuff comes for me or my "
               "opponent. \n");
    } else if (isAnyOf(topic, {"sit", "go"})) {
        searchWrite("tellics ptell sit means to sit, go means to stop sitting. \n");
    } else if (sameWord(topic, "flag")) {
        searchWrite("tellics ptell Use flag to tell me to flag my opponent (I usally have autoflag on, but "
               "sometimes I forget).\n");
    } else if (sameWord(topic, "abort")) {
        searchWrite("tellics ptell Use abort to make me offer or accept an abort request\n");
    } else if (!topic[0]) {
        searchWrite("tellics ptell I understand the following commands:  sitting/frozen, sit, go/move, flag and "
               "abort. Also If you tell me a move then I'll play it. Tell me help <the command> for help on "
               "that command.\n");
    } else {
        searchWrite(("tellics ptell Sorry I don't have help on " + std::string(topic) + "\n").c_str());
    }
}

int handlePartnerCommand(const char* word1, const char* word2) {
    if (sameWord(word1, "help")) {
        partnerHelp(word2);
        return 1;
    }
    // A crazyhouse game has no partner to obey.
    if (variantIsCrazyhouse && gameInProgress) return 1;
    Move move = parseMove(gameBoard, word1);
    if (isMove(move)) {
        takePartnerMove(move);
        return 0;
    }
    if (isAnyOf(word1, {"sitting", "frozen"})) {
        partnerSitting = 1;
        stopSitting();
    } else if (sameWord(word1, "sit")) {
        startSitting();
    } else if (sameWord(word1, "go")) {
        partnerSaidGo = 1;
        stopSitting();
        interruptSearch();
    } else if (sameWord(word1, "flag")) {
        searchWrite("tellics flag\n");
    } else if (sameWord(word1, "cancel")) {
        partnerSitting = 0;
        sitting = 0;
        sittingAnnounced = 0;
    } else if (sameWord(word1, "abort")) {
        searchWrite("tellics abort\n");
    } else if (isAnyOf(word1, {"hi", "hello", "hiya", "hi!"})) {
        searchWrite("tellics ptell hi!\n");
        return 1;
    } else {
        return -1;
    }
    return 0;
}
