/*
 * Carries out commands on the engine's settings, its learning, its personalities and the bughouse
 * partner, mostly by changing engine state and writing the answer through output. The functions
 * that end in Setting wrap a command for the option dialogues: they compare what was asked with
 * what the engine now has and return the difference as a reply. Numbers arrive as text and pass
 * through readNumber, so the ranges are enforced by the commands themselves.
 */
#include "driver/servercommands.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "board/board.h"
#include "board/game.h"
#include "board/random.h"
#include "driver/output.h"
#include "driver/options.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "eval/evaluation.h"
#include "partner/movechoice.h"
#include "partner/partnerchat.h"
#include "search/search.h"
#include "search/parameters.h"
#include "search/transtable.h"

// Reads leading digits and ignores the rest: "12x" gives 12 and "abc" gives 0. Values beyond int
// are held at its ends instead of wrapping.
int readNumber(const char* text) {
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

void learnCommand(Engine& e) {
    // Once on, learning keeps its table: what it learned since is saved at the end.
    if (!e.modes.learnEnabled && !e.driver.learnFileRefused) {
        // A failed load is remembered in learnFileRefused, so later calls do not try the file
        // again and just report that learning is off.
        std::string told;
        if (loadLearnFile(e.tables.learn, told) == 0)
            e.modes.learnEnabled = 1;
        else
            e.driver.learnFileRefused = true;
        output(told.c_str());
    }
    output(e.modes.learnEnabled ? "Learning is on.\n" : "Learning is off.\n");
}

void learnFromResultCommand(Engine& e, const char* result) {
    if (!e.board.crazyhouse() || !e.modes.learnEnabled) return;
    // With the difference held to 500 either way, the shift below stays within 100, less than the
    // 120 it is taken from, so a win stays positive and a loss negative.
    if (e.modes.ratingDifference > 500) e.modes.ratingDifference = 500;
    if (e.modes.ratingDifference < -500) e.modes.ratingDifference = -500;
    // A win counts more, and a loss costs less, against a stronger opponent.
    int shift = e.modes.ratingDifference / 5;
    int winner;
    if (std::strcmp(result, "1-0") == 0)
        winner = WHITE;
    else if (std::strcmp(result, "0-1") == 0)
        winner = BLACK;
    else
        return;
    // Rated 300 below the opponent, the shift is -60: a win gives 180 and a loss -60. Rated 300
    // above, they give 60 and -180.
    int value = (e.game.computerColor() == winner ? 120 : -120) - shift;
    learnFromResult(e.tables, e.board, e.game.computerColor(), value, e.game.decisivePly);
}

void partnerCommand(Engine& e, const char* name) {
    // An empty name means that the partner has gone.
    if (!name[0]) {
        e.driver.partnerName[0] = '\0';
        e.driver.partnerPresent = 0;
        output("tellics set formula f4 && f2\n");
        return;
    }
    // Some servers ring a bell (code 7) in front of the handle.
    const char* handle = name[0] == 7 ? name + 1 : name;
    // The same partner named again is not greeted twice.
    if (std::strcmp(handle, e.driver.partnerName) == 0) return;
    std::strncpy(e.driver.partnerName, handle, sizeof e.driver.partnerName - 1);
    e.driver.partnerName[sizeof e.driver.partnerName - 1] = '\0';
    e.driver.partnerPresent = 1;
    partnerHelp(e, "intro");
    output("tellics set formula f4 && f1 \n");
    output("tellics unseek\n");
}

void personalityCommand(Engine& e, const char* name) {
    // Tested before the copy, as the count is also the index of the next free place.
    if (e.driver.personalityCount >= MAX_PERSONALITIES) {
        output(("Only ten personalities fit; " + std::string(name) + " is not stored\n").c_str());
        return;
    }
    output("found personality\n");
    std::strncpy(e.driver.personalityFiles[e.driver.personalityCount], name, sizeof e.driver.personalityFiles[0] - 1);
    e.driver.personalityFiles[e.driver.personalityCount][sizeof e.driver.personalityFiles[0] - 1] = '\0';
    e.driver.personalityCount++;
}

void choosePersonality(Engine& e) {
    // A personality file that starts a game must not choose again, and again.
    if (e.driver.personalityCount == 0 || e.driver.commandFileDepth > 0) return;
    seedRandom(uint32_t(std::time(nullptr)));
    const int r = nextRandom();
    // The defaults come before the file, whose commands then override them; the other way round
    // they would wipe out the personality just read.
    setParameterDefaults(e);
    const char* name = e.driver.personalityFiles[r % e.driver.personalityCount];
    readCommandFile(e, name);
    // The fresh defaults drew a new deFactor as well.
    applyDeFactor(e.board);
    output(" Personality: ");
    output(name);
}

bool hashCommand(Engine& e, const char* megabytes) {
    // Multiplied in 64 bits, since 2048 MiB is already more than int holds.
    const int64_t bytes = int64_t(readNumber(megabytes)) * 1048576;
    // Less than the least there is makes the least there is; a refused allocation keeps the table.
    std::string told;
    // The result tells whether the size asked was made, so it is false even when the least table
    // was made in its place.
    const bool made = allocateTables(e.tables, bytes, told) == 0;
    if (!made && bytes < MIN_TABLE_BYTES) allocateTables(e.tables, MIN_TABLE_BYTES, told);
    output(told.c_str());
    return made;
}

void coresCommand(Engine& e, const char* count) { e.settings.searchThreads = std::max(1, std::min(readNumber(count), MAX_SEARCH_THREADS)); }

// Asking 5 makes the 16 MiB table and returns an error that says so; asking more than mostMb skips
// hashCommand altogether. A size that was accepted but came out different gets a note that is not
// an error.
SettingReply hashSetting(Engine& e, const char* name, const char* megabytes, int mostMb) {
    const int asked = readNumber(megabytes);
    // Too small a size makes the least table; too large a one keeps the table in use.
    const bool made = asked <= mostMb && hashCommand(e, std::to_string(std::max(MIN_HASH_MB, asked)).c_str());
    const std::string has = "the table has " + std::to_string(e.tables.trans.bytes() / 1048576) + " MB";
    if (asked < MIN_HASH_MB || asked > mostMb) return {true, rangeError(name, megabytes, MIN_HASH_MB, mostMb) + "; " + has};
    if (!made) return {true, std::string(name) + " " + megabytes + " MB is more than this machine allows; " + has};
    if (e.tables.trans.bytes() != uint64_t(asked) * 1048576)
        return {false, std::string(name) + " " + megabytes + ": " + has + " (its size is a power of two)"};
    return {false, ""};
}

SettingReply coresSetting(Engine& e, const char* name, const char* count) {
    const int asked = readNumber(count);
    coresCommand(e, count);
    // coresCommand has clamped the count, so a difference means that it was out of range: "0"
    // leaves 1 in use and is reported as an error.
    if (asked == e.settings.searchThreads) return {false, ""};
    return {true, rangeError(name, count, 1, MAX_SEARCH_THREADS) + "; " + std::to_string(e.settings.searchThreads) + " is used"};
}

bool styleCommand(Engine& e, const char* name) {
    const int style = styleFromName(name);
    if (style < 0) return false;
    e.settings.searchStyle = style;
    return true;
}

void tellicsCommand(const char* word) {
    // The newline in front starts the command on a line of its own, even after output that ended
    // without one.
    output(("\ntellics " + std::string(word) + "\n").c_str());
}

void ratingCommand(Engine& e, const char* own, const char* opponent) {
    // Taken in long long, as the difference of two ints may not fit an int. Own 1500 against 1800
    // gives -300.
    long long difference = (long long)readNumber(own) - readNumber(opponent);
    if (difference > INT_MAX) difference = INT_MAX;
    if (difference < INT_MIN) difference = INT_MIN;
    e.modes.ratingDifference = int(difference);
}

void holdingCommand(Engine& e, const char* white, const char* black) {
    // In crazyhouse the pieces in hand come from captures on the board itself, so a holding sent
    // from outside is ignored.
    if (e.board.crazyhouse()) return;
    std::string text = std::string(white) + black;
    if (text.size() > 511) text.resize(511);
    e.board.parseHolding(text.c_str());
}

void ptellCommand(Engine& e, const char* word1, const char* word2) {
    // Any message from the partner shows that there is one.
    e.driver.partnerPresent = 1;
    if (handlePartnerCommand(e, word1, word2) != -1) return;
    // The partner's own polite answers need no reply.
    if (std::strstr(word1, "Sorry") || std::strstr(word1, "OK,")) return;
    output(("tellics ptell Sorry , I didn't understand " + std::string(word1) + " " + word2 + "\n").c_str());
}
