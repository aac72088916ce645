#include "driver/startup.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "board/board.h"
#include "board/clock.h"
#include "board/makemove.h"
#include "board/random.h"
#include "driver/clocks.h"
#include "driver/input.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "movegen/history.h"
#include "partner/movechoice.h"
#include "search/host.h"
#include "search/parameters.h"
#include "search/ponder.h"
#include "search/transtable.h"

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
    clearReportedClocks();
    clearGameStatistics();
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
    // A vanished reader must make the failed write report itself, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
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
    setSearchHost(&driverHost());
    resetPerGameState();
    gameBoard.reset();
    useCrazyhouseRules(gameBoard);
    variantIsCrazyhouse = 1;
    if (allocateTables(MIN_TABLE_BYTES) != 0) {
        std::fputs("Not enough memory!\n", stderr);
        std::exit(1);
    }
    std::string settings = std::string("qb-") + VERSION_LABEL + ".ini";
    readCommandFile(settings.c_str());
}

static FILE* openInDirectory(const char* directory, const char* name) {
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s/%s", directory, name);
    if (n < 0 || n >= int(sizeof path)) return nullptr;
    return std::fopen(path, "r");
}

static FILE* openCommandFile(const char* name) {
    FILE* f = nullptr;
    if (const char* dir = std::getenv("DB_DIRECTORY")) f = openInDirectory(dir, name);
    if (!f) f = openInDirectory(".", name);
    if (!f) {
        if (const char* home = std::getenv("HOME")) f = openInDirectory(home, name);
    }
    return f;
}

void readCommandFile(const char* name) {
    FILE* f = openCommandFile(name);
    if (!f) return;
    char line[512];
    commandFileDepth++;
    for (;;) {
        std::memset(line, 0, sizeof line);
        // The end of the file, or a read error (a directory opens but cannot be read),
        // passes the still empty buffer once and stops.
        bool got = std::fgets(line, sizeof line, f) != nullptr;
        interpretCommand(line);
        if (!got || std::feof(f) || std::ferror(f)) break;
    }
    commandFileDepth--;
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

static void sendGameEndLines() {
    gameEndSent = 1;
    output("tellics gameend1\n");
    output("tellics gameend2\n");
    output("tellics gameend3\n");
    output("tellics gameend4\n");
}

static void enginesTurn() {
    applyReportedClocks(gameBoard);
    Move move = NO_MOVE;
    chooseMove(move);
    if (!isMove(move) || !gameInProgress || forceMode || analyzeMode) return;
    playMove(move, 1);
    // A bughouse partner times its moves by both boards' clocks.
    if (!variantIsCrazyhouse && partnerPresent && gameInProgress) reportClocks();
}

static void opponentsTurn() {
    if (!variantIsCrazyhouse) {
        // The budget doubles as the opponent's thinking clock for this test.
        moveBudget = 10000;
        bool waitedLong = gameBoard.budgetExpired();
        moveBudget = 1000000000;
        if (waitedLong && !askedPartnerToSit && !partnerSitting) {
            askedPartnerToSit = 1;
            output("tellics ptell sit (my opponent is waiting for something)\n");
        }
    } else if (gameBoard.ply() != 1 && ponderEnabled && !analyzeMode) {
        // After the deepest pass there is nothing more to ponder: wait for the reply.
        if (ponder())
            while (gameBoard.sideToMove() != gameBoard.computerColor() && gameInProgress && !forceMode &&
                   !analyzeMode && ponderEnabled)
                waitForInput();
    }
}

void mainLoopPass() {
    if (uciMode) return uciPass();
    if (xboardMode && !gameInProgress && !partnerPresent && !analyzeMode && !gameEndSent)
        sendGameEndLines();
    if (!gameInProgress || forceMode) return;
    if (gameBoard.sideToMove() == gameBoard.computerColor())
        enginesTurn();
    else
        opponentsTurn();
}

void mainLoop() {
    quitAtEndOfInput = 1;
    for (;;) {
        mainLoopPass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pollInput();
    }
}

void shutDown() {
    if (learnEnabled) saveLearnFile();
    stopInputThread();
    std::exit(0);
}
