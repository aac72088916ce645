#include "driver/xboard2.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>

#include "board/board.h"
#include "board/clock.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/input.h"
#include "driver/interpreter.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "driver/servercommands.h"
#include "driver/state.h"
#include "driver/thinking.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "movegen/readmove.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"

static int thinkingScore(int score) {
    if (score > MATE_BOUND) return 100000 + mateInMoves(score);
    if (score < -MATE_BOUND) return -100000 - mateInMoves(score);
    return score;
}

static bool sameReport(const DriverState& d, const ThinkingReport& r) {
    return r.iteration == d.lastReport.iteration && r.score == d.lastReport.score && r.pvLength == d.lastReport.pvLength &&
           r.pvLength >= 1 && r.pv[0] == d.lastReportMoves[0] && (r.pvLength < 2 || r.pv[1] == d.lastReportMoves[1]);
}

static void reportThinking(Engine& e, const ThinkingReport& r) {
    DriverState& d = e.driver;
    if (sameReport(d, r)) return;
    d.lastReport = r;
    d.lastReportMoves[0] = r.pvLength >= 1 ? r.pv[0] : NO_MOVE;
    d.lastReportMoves[1] = r.pvLength >= 2 ? r.pv[1] : NO_MOVE;
    if (!d.posting) return;
    std::string line = std::to_string(r.iteration) + " " + std::to_string(thinkingScore(r.score)) + " " +
                       std::to_string(int64_t(r.elapsedMs / 10)) + " " + std::to_string(r.nodes);
    for (int i = 0; i < r.pvLength; i++) line += " " + moveText(r.pv[i]);
    line += "\n";
    output(line.c_str());
}

static void sendFeatures(Engine& e) {
    output("feature done=0\n");
    std::string features = std::string("feature myname=\"Quillbrae ") + VERSION_LABEL +
                           "\" variants=\"crazyhouse,bughouse\" setboard=1 ping=1 usermove=1 time=1 "
                           "sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 san=0 ics=1 name=1 memory=1 "
                           "debug=1 playother=1 draw=0 smp=1\n";
    output(features.c_str());
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (!(o->faces & EngineOption::FEATURE)) continue;
        const int* field = o->valueIn(e);
        const int value = field ? *field : o->initial;
        std::string option = std::string("feature option=\"") + o->name;
        if (o->kind == EngineOption::CHECK)
            option += " -check " + std::to_string(value);
        else if (o->kind == EngineOption::SPIN)
            option += " -spin " + std::to_string(value) + " " + std::to_string(o->min) + " " + std::to_string(o->max);
        else if (o->kind == EngineOption::COMBO)
            for (int i = 0; o->choices[i]; i++)
                option += std::string(i ? " /// " : " -combo ") +
                          (strcasecmp(o->choices[i], o->currentChoice(e)) == 0 ? "*" : "") + o->choices[i];
        else if (o->kind == EngineOption::FILE_NAME)
            option += " -file ";
        else
            option += " -button";
        output((option + "\"\n").c_str());
    }
    output("feature done=1\n");
}

static void setBoard(Engine& e, const std::string& fen) {
    if (setUpGameBoard(e, fen.c_str()) != 0) return;
    e.modes.gameInProgress = 1;
    e.driver.gameEndSent = 0;
}

static void option(Engine& e, const std::string& text) {
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
    const EngineOption* o = findOption(name.c_str(), EngineOption::FEATURE);
    if (!o) {
        output(("Error (unknown option): " + name + "\n").c_str());
        return;
    }
    const SettingReply reply = o->set(e, *o, value.c_str());
    if (!reply.text.empty()) output(("Error (bad value): " + reply.text + "\n").c_str());
}

// The protocol's hint: the reply the last search expected, or the table's move.
static void hint(Engine& e) {
    // The search beside this thread writes its last line under the output's hold.
    const auto hold = holdOutput();
    Move m = NO_MOVE;
    if (e.board.ply() > 1 && e.board.moveHistory[e.board.ply() - 1] == e.driver.lastReportMoves[0])
        m = e.driver.lastReportMoves[1];
    if (!isLegalMove(e.board, m)) {
        const std::optional<TransEntry> entry = transProbe(e.tables.trans, e.board);
        m = entry ? entry->move : NO_MOVE;
    }
    if (isMove(m) && isLegalMove(e.board, m)) output(("Hint: " + moveText(m) + "\n").c_str());
}

// The analysis status: time, nodes, depth, root moves left and in all, the move searched.
void writeAnalysisStatus(const StatusReport& r) {
    const std::string name = isMove(r.move) ? " " + moveText(r.move) : "";
    outputFormat("stat01: %d %lld %d %d %d%s\n", int((clockMs() - r.startMs) / 10), (long long)r.nodes, r.iteration,
                 r.rootMoves - r.rootMoveIndex - 1 < 0 ? 0 : r.rootMoves - r.rootMoveIndex - 1, r.rootMoves, name.c_str());
}

void analysisStatus(Engine& e) {
    if (!e.modes.analyzeMode || !e.modes.gameInProgress) return;
    const Search& search = e.search();
    StatusReport r = search.statusReport();
    // The game's position, which may have moved on since the search: its moves, and the
    // searched move only while it is one of them. Before the search has its root moves, and at
    // a mate, there is no move to name.
    Move list[512];
    r.rootMoves = generateLegalMoves(e.board, list);
    const Move m = r.rootMoveIndex < r.rootMoves ? search.plyMoves[0][r.rootMoveIndex] : NO_MOVE;
    r.move = isLegalMove(e.board, m) ? m : NO_MOVE;
    writeAnalysisStatus(r);
}

// A search that runs reports its status itself at its next look, on its own thread, where its
// counts can be read.
static void statusCommand(Engine& e) {
    if (searchRunning())
        e.control.asked.status = 1;
    else
        analysisStatus(e);
}

// An out-of-range value is an error; a size other than the one asked is a comment, since
// xboard asks "memory 68" for its default of 64 MB at every start, and a "telluser" would
// open a window each time.
static void tellSetting(const SettingReply& reply) {
    if (reply.text.empty()) return;
    output(((reply.error ? "Error (bad value): " : "# ") + reply.text + "\n").c_str());
}

// "st": seconds a move, within 0 and 100000.
static void fixedTime(Engine& e, const std::string& seconds) {
    constexpr int MOST_SECONDS = 100000;
    const int asked = readNumber(seconds.c_str());
    const int used = std::max(0, std::min(asked, MOST_SECONDS));
    e.settings.fixedMoveTime = used * 1000;
    if (used != asked)
        tellSetting({true, rangeError("st", seconds.c_str(), 0, MOST_SECONDS) + "; " + std::to_string(used) + " is used"});
}

// The increment of "level MOVES BASE INCREMENT", in milliseconds (the protocol gives seconds).
static int levelIncrement(const std::string& rest) {
    std::istringstream words(rest);
    std::string moves, base, increment;
    words >> moves >> base >> increment;
    const double seconds = std::strtod(increment.c_str(), nullptr);
    return seconds > 0 ? int(std::min(seconds, 3600.0) * 1000) : 0;
}

static void playOther(Engine& e) {
    if (!e.modes.gameInProgress) return;
    e.modes.forceMode = 0;
    e.modes.analyzeMode = 0;
    e.game.setComputerColor(otherColor(e.board.sideToMove()));
    e.game.startMoveClock();
    interruptSearch(e);
}

void protoverCommand(Engine& e, const CommandLine& c) {
    if (readNumber(c.rest.c_str()) < 2) return;
    if (e.driver.protocolVersion < 2) e.driver.startupMaxDepth = e.settings.maxDepth;
    e.driver.protocolVersion = 2;
    faceReporter().lineForm = reportThinking;
    sendFeatures(e);
}

namespace {
using C = CommandLine;
using S = Steer;

void nothing(Engine&, const C&) {}

void newGame(Engine& e, const C&) {
    // The interface's depth limit ends with the game; the command line's stays.
    e.settings.maxDepth = e.driver.startupMaxDepth;
    startNewGame(e, e.board.crazyhouse() ? "crazyhouse" : "bughouse");
}

void variant(Engine& e, const C& c) {
    // Right after "new": the variant's rules for the game just started; else a new game of it.
    if (e.modes.gameInProgress && e.board.ply() == 1)
        useVariant(e, c.rest.c_str());
    else
        startNewGame(e, c.word(1));
}

// The table size and thread count steer as their options say.
S hashSteering(Engine&, const C&) { return commandOption("hash")->steer; }
S coresSteering(Engine&, const C&) { return commandOption("cores")->steer; }

S optionSteering(Engine&, const C& c) {
    const std::string name = c.rest.substr(0, c.rest.find('='));
    const EngineOption* o = findOption(name.c_str(), EngineOption::FEATURE);
    return o ? o->steer : S::NONE;
}

const FaceCommand protocol2[] = {
    {"ping", [](Engine&, const C& c) { output(("pong " + c.rest + "\n").c_str()); }, S::NONE},
    {"usermove", [](Engine& e, const C& c) { playOpponentMove(e, c.rest.c_str(), c.rest.c_str()); }, S::INTERRUPT},
    {"setboard", [](Engine& e, const C& c) { setBoard(e, c.rest); }, S::STOP},
    {"new", newGame, S::STOP},
    {"variant", variant, S::STOP},
    {"memory", [](Engine& e, const C& c) { tellSetting(hashSetting(e, c.word(0), c.rest.c_str(), INT_MAX)); }, S::RESTART, hashSteering},
    {"hash", [](Engine& e, const C& c) { tellSetting(hashSetting(e, c.word(0), c.rest.c_str(), INT_MAX)); }, S::RESTART, hashSteering},
    {"cores", [](Engine& e, const C& c) { tellSetting(coresSetting(e, c.word(0), c.rest.c_str())); }, S::NONE, coresSteering},
    {"st", [](Engine& e, const C& c) { fixedTime(e, c.rest); }, S::NONE},
    {"level", [](Engine& e, const C& c) {
         e.settings.fixedMoveTime = 0;
         e.game.setIncrement(levelIncrement(c.rest));
     }, S::NONE},
    {"post", [](Engine& e, const C&) { e.driver.posting = true; }, S::NONE},
    {"nopost", [](Engine& e, const C&) { e.driver.posting = false; }, S::NONE},
    {"hint", [](Engine& e, const C&) { hint(e); }, S::NONE},
    {"bk", [](Engine&, const C&) { output("\tno book moves\n\n"); }, S::NONE},
    // The analysis status is answered at once, even behind lines that wait for the search.
    {".", [](Engine& e, const C&) { statusCommand(e); }, S::ANSWER},
    {"playother", [](Engine& e, const C&) { playOther(e); }, S::INTERRUPT},
    {"option", [](Engine& e, const C& c) { option(e, c.rest); }, S::NONE, optionSteering},
    {"accepted", nothing, S::NONE},
    {"rejected", nothing, S::NONE},
    {"ics", nothing, S::NONE},
    {"egtpath", nothing, S::NONE},
    {nullptr, nullptr, S::NONE},
};
}  // namespace

const FaceCommand* xboard2Commands() { return protocol2; }

bool xboard2UnknownCommand(Engine& e, const char* word) {
    if (e.driver.protocolVersion < 2) return false;
    if (isMove(parseCoordinates(e.board, word))) return false;
    if (e.hasRoom() && isMove(parseMove(e.board, word))) return false;
    output((std::string("Error (unknown command): ") + word + "\n").c_str());
    return true;
}
