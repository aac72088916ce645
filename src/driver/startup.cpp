#include "driver/startup.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "board/board.h"
#include "board/clock.h"
#include "board/game.h"
#include "board/random.h"
#include "driver/clocks.h"
#include "driver/input.h"
#include "driver/interpreter.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "driver/state.h"
#include "driver/thinking.h"
#include "driver/uci.h"
#include "engine/engine.h"
#include "eval/squaretables.h"
#include "partner/movechoice.h"
#include "search/host.h"
#include "search/parameters.h"
#include "search/search.h"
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
    const std::string web = QUILLBRAE_WEB_ADDRESS;
    if (!web.empty()) banner += " See " + web + "\n";
    banner += "\n";
    output(banner.c_str());
}

void openStandardDescriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself, as the ones below it are open.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

static volatile std::sig_atomic_t stopSignal = 0;

static void onStopSignal(int) { stopSignal = 1; }

void catchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool stopSignalled() { return stopSignal != 0; }

void startUp() {
    Engine& e = engine();
    // A vanished reader must make the failed write report itself, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    openLog();
    writeBanner();
    std::signal(SIGINT, SIG_IGN);
    seedRandom(uint32_t(std::time(nullptr) + 2));
    setParameterDefaults(e);
    initAttackTables();
    buildSquareTables();
    e.modes.forceMode = 1;
    e.modes.gameInProgress = 0;
    e.driver.partnerPresent = 0;
    e.driver.ponderEnabled = 1;
    setSearchHost(&driverHost());
    faceReporter().serve(e);
    e.newGame();
    e.board.setVariant(Variant::CRAZYHOUSE);
    std::string told;
    const int made = allocateTables(e.tables, MIN_TABLE_BYTES, told);
    output(told.c_str());
    if (made != 0) {
        std::fputs("Not enough memory!\n", stderr);
        std::exit(1);
    }
    std::string settings = std::string("qb-") + VERSION_LABEL + ".ini";
    readCommandFile(e, settings.c_str());
}

// Settings and personality files are a few lines; a larger file is read no further.
constexpr long COMMAND_FILE_LIMIT = 1 << 20;

// Opens a regular file only: a device could be read forever, a FIFO could block forever.
static FILE* openRegularFile(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    FILE* f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r") : nullptr;
    if (!f) close(fd);
    return f;
}

static FILE* openInDirectory(const char* directory, const char* name) {
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s/%s", directory, name);
    if (n < 0 || n >= int(sizeof path)) return nullptr;
    return openRegularFile(path);
}

static FILE* openCommandFile(const char* name) {
    // A full path names the file itself, wherever the engine runs.
    if (name[0] == '/') return openRegularFile(name);
    FILE* f = nullptr;
    if (const char* dir = std::getenv("DB_DIRECTORY")) f = openInDirectory(dir, name);
    if (!f) f = openInDirectory(".", name);
    if (!f) {
        if (const char* home = std::getenv("HOME")) f = openInDirectory(home, name);
    }
    return f;
}

// Reads one line with its newline, cut as input lines are: past 511 characters the rest of it
// is dropped, and so are zero bytes. False when the file (or the bytes left to read) ended first.
static bool readCommandLine(FILE* f, char (&line)[512], long& left) {
    int n = 0;
    bool read = false;
    for (int c; left > 0 && (c = std::getc(f)) != EOF;) {
        left--;
        read = true;
        if (c != 0 && n < int(sizeof line) - 1) line[n++] = char(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    return read;
}

void readCommandFile(Engine& e, const char* name) {
    FILE* f = openCommandFile(name);
    if (!f) return;
    char line[512];
    long left = COMMAND_FILE_LIMIT;
    e.driver.commandFileDepth++;
    while (readCommandLine(f, line, left)) interpretCommand(e, line);
    e.driver.commandFileDepth--;
    std::fclose(f);
}

void runCommandLine(Engine& e, int argc, char** argv) {
    std::string group;
    bool open = false;
    for (int i = 1; i < argc; i++) {
        // A negative number is the value of the command before it ("-zh_shelter -12").
        const bool dash = argv[i][0] == '-';
        if (dash && !(open && std::isdigit((unsigned char)argv[i][1]))) {
            if (open) interpretCommand(e, group.c_str());
            group = argv[i] + 1;
            open = true;
        } else if (open) {
            group += ' ';
            group += argv[i];
        }
        if (group.size() > 511) group.resize(511);
    }
    if (open) interpretCommand(e, group.c_str());
}

static void sendGameEndLines(Engine& e) {
    e.driver.gameEndSent = 1;
    output("tellics gameend1\n");
    output("tellics gameend2\n");
    output("tellics gameend3\n");
    output("tellics gameend4\n");
}

// Returns whether the engine moved, or analysed until the input ended the search.
static bool enginesTurn(Engine& e) {
    // A choice that waits took the clocks when it began.
    if (!choiceWaits(e)) applyReportedClocks(e);
    Move move = NO_MOVE;
    chooseMove(e, move);
    if (choiceWaits(e)) return false;
    if (e.modes.analyzeMode) return true;
    if (!isMove(move) || !e.modes.gameInProgress || e.modes.forceMode) return false;
    if (playMove(e, move, 1) < 0) return false;
    // A bughouse partner times its moves by both boards' clocks.
    if (!e.board.crazyhouse() && e.driver.partnerPresent && e.modes.gameInProgress) reportClocks(e);
    return true;
}

// Returns whether it pondered until the input or the depth ended it.
static bool opponentsTurn(Engine& e) {
    if (!e.board.crazyhouse()) {
        const bool waitedLong = clockMs() - e.game.moveStartTime >= 10000;
        // The input polls find no move's time up while the opponent thinks.
        e.search().timeManager.setUnlimited(UNLIMITED_BUDGET);
        if (waitedLong && !e.chooser.askedPartnerToSit && !e.control.partnerSitting) {
            e.chooser.askedPartnerToSit = 1;
            output("tellics ptell sit (my opponent is waiting for something)\n");
        }
    } else if (e.board.ply() != 1 && e.driver.ponderEnabled && !e.modes.analyzeMode) {
        Search& search = e.search();
        search.board.copyFrom(e.board);
        const SearchLimits limits = e.searchLimits();
        PonderEnd end = PonderEnd::STOPPED;
        // Pondering from now: a line that comes as the search's thread starts steers it so.
        e.control.stopSearch = 0;
        e.control.pondering = 1;
        e.runSearch([&] { end = search.ponder(limits); });
        e.control.pondering = 0;
        // The input that came while pondering runs now.
        runKeptLines();
        if (end == PonderEnd::NO_REPLIES) return false;
        output("\n");
        // After the deepest pass there is nothing more to ponder: wait for the reply.
        if (end == PonderEnd::EVERY_DEPTH) e.waiting = Engine::Waiting::OPPONENTS_REPLY;
        return true;
    }
    return false;
}

// Whether the engine still waits for the opponent's reply after pondering to every depth: its
// turn, the end of the game, force mode, analysis or "easy" end the wait.
static bool waitingForReply(Engine& e) {
    return e.board.sideToMove() != e.game.computerColor() && e.modes.gameInProgress && !e.modes.forceMode &&
           !e.modes.analyzeMode && e.driver.ponderEnabled;
}

bool mainLoopPass() {
    Engine& e = engine();
    if (e.driver.uciMode) return uciPass();
    if (e.waiting == Engine::Waiting::NEXT_COMMAND) return false;
    if (e.waiting == Engine::Waiting::OPPONENTS_REPLY) {
        if (waitingForReply(e)) return false;
        e.waiting = Engine::Waiting::NOTHING;
    }
    // The chooser's waits are on the engine's turn, whatever the commands changed meanwhile.
    if (choiceWaits(e)) return enginesTurn(e);
    if (e.modes.xboardMode && !e.modes.gameInProgress && !e.driver.partnerPresent && !e.modes.analyzeMode && !e.driver.gameEndSent)
        sendGameEndLines(e);
    if (!e.modes.gameInProgress || e.modes.forceMode) return false;
    return e.board.sideToMove() == e.game.computerColor() ? enginesTurn(e) : opponentsTurn(e);
}

// Longest idle wait between passes: the opponent's thinking time is watched by the clock.
constexpr int IDLE_PASS_MS = 10;

void mainLoop() {
    inputState.quitAtEndOfInput = 1;
    for (;;) {
        // After a search the next pass may have work at once (the reply that ended a ponder);
        // otherwise only a line or the clock can bring any.
        if (!mainLoopPass()) awaitLine(IDLE_PASS_MS);
        pollInput();
    }
}

void shutDown() {
    Engine& e = engine();
    // No helper thread may search on while the process takes its objects down.
    e.search().endHelpers();
    // The learn file is the other engine's to write when two share the folder.
    std::string told;
    if (e.modes.learnEnabled && !outputState.folderShared) saveLearnFile(e.tables.learn, told);
    output(told.c_str());
    stopInputThread();
    std::exit(0);
}
