#include "driver/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "board/board.h"
#include "board/makemove.h"
#include "board/random.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/state.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "movegen/history.h"
#include "partner/movechoice.h"
#include "search/parameters.h"

static void writeBanner() {
    std::string banner =
        "\n\n"
        "    ____        _ _ _ _\n"
        "   / __ \\__  __(_) | | |__  _ __ __ _  ___\n"
        "  | |  | \\ \\/ /| | | | '_ \\| '__/ _` |/ _ \\\n"
        "  | |__| |>  < | | | | |_) | | | (_| |  __/\n"
        "   \\___\\_\\_/\\_\\|_|_|_|_.__/|_|  \\__,_|\\___|\n"
        "        crazyhouse and bughouse engine\n"
        "\n";
    banner += std::string(" Quillbrae ") + VERSION_LABEL + " \n";
    banner += " Written by the Quillbrae team.\n";
    banner += std::string(" See ") + QUILLBRAE_WEB_ADDRESS + "\n\n";
    output(banner.c_str());
}

void resetPerGameState() {
    resetHistory();
    clearPartnerFlags();
    forceMode = 0;
}

void setParameterDefaults() {
    selectiveDepth = 3;
    maxDepth = 0;
    checkExt = 3;
    capExt = 2;
    forceExt = 2;
    nullReduct = nextRandom() % 3 + 1;
    nkFactor = nextRandom() % 10 + 5;
    bcFactor = nextRandom() % 7 + 3;
    deFactor = nextRandom() % 3 + 1;
    pieceValue[PAWN] = 100;
    pieceValue[ROOK] = 200;
    pieceValue[KNIGHT] = 192;
    pieceValue[BISHOP] = 195;
    pieceValue[QUEEN] = 390;
}

void startUp() {
    openLog();
    writeBanner();
    std::signal(SIGINT, SIG_IGN);
    seedRandom(uint32_t(std::time(nullptr) + 2));
    setParameterDefaults();
    initAttackTables();
    buildSquareTables();
    forceMode = 1;
    gameInProgress = 0;
    partnerPresent = 0;
    ponderEnabled = 1;
    perGameResetHook = resetPerGameState;
    gameBoard.reset();
    useCrazyhouseRules(gameBoard);
    variantIsCrazyhouse = 1;
    std::string settings = std::string("qb-") + VERSION_LABEL + ".ini";
    readCommandFile(settings.c_str());
}

static FILE* openCommandFile(const char* name) {
    char path[512];
    FILE* f = nullptr;
    if (const char* dir = std::getenv("DB_DIRECTORY")) {
        if (std::snprintf(path, sizeof path, "%s/%s", dir, name) < int(sizeof path)) f = std::fopen(path, "r");
    }
    if (!f && std::snprintf(path, sizeof path, "./%s", name) < int(sizeof path)) f = std::fopen(path, "r");
    if (!f) {
        if (const char* home = std::getenv("HOME")) {
            if (std::snprintf(path, sizeof path, "%s/%s", home, name) < int(sizeof path)) f = std::fopen(path, "r");
        }
    }
    return f;
}

void readCommandFile(const char* name) {
    FILE* f = openCommandFile(name);
    if (!f) return;
    char line[512];
    for (;;) {
        std::memset(line, 0, sizeof line);
        if (!std::fgets(line, sizeof line, f)) {
            // The end of the file (or a read error) passes the empty buffer once, then stops.
            interpretCommand(line);
            break;
        }
        interpretCommand(line);
    }
    std::fclose(f);
}

void runCommandLine(int argc, char** argv) {
    std::string group;
    bool open = false;
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') {
            if (open) interpretCommand(group.c_str());
            group = argv[i] + 1;
            open = true;
        } else if (open) {
            group += ' ';
            group += argv[i];
        }
        if (group.size() > 511) group.resize(511);
    }
    if (open) interpretCommand(group.c_str());
}

void mainLoop() {
    char line[512];
    for (;;) {
        usleep(10000);
        if (!std::fgets(line, sizeof line, stdin)) std::exit(0);
        line[std::strcspn(line, "\n")] = '\0';
        logInput(line);
        interpretCommand(line);
    }
}
