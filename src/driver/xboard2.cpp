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
#include "driver/interpreter.h"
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

static bool sameReport(const ThinkingReport& r) {
    const DriverState& d = engine().driver;
    return r.iteration == d.lastReport.iteration && r.score == d.lastReport.score && r.pvLength == d.lastReport.pvLength &&
           r.pvLength >= 1 && r.pv[0] == d.lastReportMoves[0] && (r.pvLength < 2 || r.pv[1] == d.lastReportMoves[1]);
}

static void reportThinking(const ThinkingReport& r) {
    if (sameReport(r)) return;
    DriverState& d = engine().driver;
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

static void sendFeatures() {
    output("feature done=0\n");
    std::string features = std::string("feature myname=\"Quillbrae ") + VERSION_LABEL +
                           "\" variants=\"crazyhouse,bughouse\" setboard=1 ping=1 usermove=1 time=1 "
                           "sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 san=0 ics=1 name=1 memory=1 "
                           "debug=1 playother=1 draw=0 smp=1\n";
    output(features.c_str());
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (!(o->faces & EngineOption::FEATURE)) continue;
        const int* field = o->valueIn(engine());
        const int value = field ? *field : o->initial;
        std::string option = std::string("feature option=\"") + o->name;
        if (o->kind == EngineOption::CHECK)
            option += " -check " + std::to_string(value);
        else if (o->kind == EngineOption::SPIN)
            option += " -spin " + std::to_string(value) + " " + std::to_string(o->min) + " " + std::to_string(o->max);
        else if (o->kind == EngineOption::COMBO)
            for (int i = 0; o->choices[i]; i++)
                option += std::string(i ? " /// " : " -combo ") +
                          (strcasecmp(o->choices[i], o->currentChoice()) == 0 ? "*" : "") + o->choices[i];
        else if (o->kind == EngineOption::FILE_NAME)
            option += " -file ";
        else
            option += " -button";
        output((option + "\"\n").c_str());
    }
    output("feature done=1\n");
}

// The text after the first word of line, without surrounding blanks.
static std::string restOfLine(const char* line) {
    const char* p = line;
    while (*p && std::isspace((unsigned char)*p)) p++;
    while (*p && !std::isspace((unsigned char)*p)) p++;
    while (*p && std::isspace((unsigned char)*p)) p++;
    std::string rest = p;
    while (!rest.empty() && std::isspace((unsigned char)rest.back())) rest.pop_back();
    return rest;
}

static void setBoard(const std::string& fen) {
    if (setUpGameBoard(fen.c_str()) != 0) return;
    engine().modes.gameInProgress = 1;
    engine().driver.gameEndSent = 0;
}

static void option(const std::string& text) {
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
    const EngineOption* o = findOption(name.c_str(), EngineOption::FEATURE);
    if (!o) {
        output(("Error (unknown option): " + name + "\n").c_str());
        return;
    }
    const SettingReply reply = o->set(*o, value.c_str());
    if (!reply.text.empty()) output(("Error (bad value): " + reply.text + "\n").c_str());
}

// The protocol's hint: the reply the last search expected, or the table's move.
static void hint() {
    Move m = NO_MOVE;
    if (engine().board.ply() > 1 && engine().board.moveHistory[engine().board.ply() - 1] == engine().driver.lastReportMoves[0])
        m = engine().driver.lastReportMoves[1];
    if (!isLegalMove(engine().board, m)) {
        std::optional<TransEntry> e = transProbe(engine().tables.trans, engine().board);
        m = e ? e->move : NO_MOVE;
    }
    if (isMove(m) && isLegalMove(engine().board, m)) output(("Hint: " + moveText(m) + "\n").c_str());
}

// The analysis status: time, nodes, depth, root moves left and in all, the move searched.
static void analysisStatus() {
    if (!engine().modes.analyzeMode || !engine().modes.gameInProgress) return;
    Move list[512];
    int total = generateLegalMoves(engine().board, list);
    const Search& search = engine().search();
    const int rootMoveIndex = search.rootMoveIndex;
    // Before the search has its root moves, and at a mate, there is no move to name.
    const Move m = rootMoveIndex < total ? search.plyMoves[0][rootMoveIndex] : NO_MOVE;
    const std::string name = isLegalMove(engine().board, m) ? " " + moveText(m) : "";
    outputFormat("stat01: %d %lld %d %d %d%s\n", int((clockMs() - search.startTime) / 10),
                 (long long)search.total(&Search::nodes), search.iteration, total - rootMoveIndex - 1 < 0 ? 0 : total - rootMoveIndex - 1,
                 total, name.c_str());
}

// An out-of-range value is an error; a size other than the one asked is a comment, since
// xboard asks "memory 68" for its default of 64 MB at every start, and a "telluser" would
// open a window each time.
static void tellSetting(const SettingReply& reply) {
    if (reply.text.empty()) return;
    output(((reply.error ? "Error (bad value): " : "# ") + reply.text + "\n").c_str());
}

// "st": seconds a move, within 0 and 100000.
static void fixedTime(const std::string& seconds) {
    constexpr int MOST_SECONDS = 100000;
    const int asked = readNumber(seconds.c_str());
    const int used = std::max(0, std::min(asked, MOST_SECONDS));
    engine().settings.fixedMoveTime = used * 1000;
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

static void playOther() {
    if (!engine().modes.gameInProgress) return;
    engine().modes.forceMode = 0;
    engine().modes.analyzeMode = 0;
    engine().game.setComputerColor(otherColor(engine().board.sideToMove()));
    engine().game.startMoveClock();
    interruptSearch(engine());
}

bool xboard2Command(const char* line) {
    char word[32] = "";
    const char* p = line;
    while (*p && std::isspace((unsigned char)*p)) p++;
    size_t n = 0;
    while (p[n] && !std::isspace((unsigned char)p[n])) n++;
    if (n == 0 || n >= sizeof word) return false;
    std::memcpy(word, p, n);
    word[n] = '\0';
    const std::string rest = restOfLine(line);
    auto is = [&](const char* name) { return std::strcmp(word, name) == 0; };

    if (is("protover")) {
        if (readNumber(rest.c_str()) < 2) return true;
        if (engine().driver.protocolVersion < 2) engine().driver.startupMaxDepth = engine().settings.maxDepth;
        engine().driver.protocolVersion = 2;
        faceReporter().lineForm = reportThinking;
        sendFeatures();
        return true;
    }
    if (engine().driver.protocolVersion < 2) return false;
    if (is("ping")) {
        output(("pong " + rest + "\n").c_str());
    } else if (is("usermove")) {
        playOpponentMove(rest.c_str(), rest.c_str());
    } else if (is("setboard")) {
        setBoard(rest);
    } else if (is("new")) {
        // The interface's depth limit ends with the game; the command line's stays.
        engine().settings.maxDepth = engine().driver.startupMaxDepth;
        startNewGame(engine().board.crazyhouse() ? "crazyhouse" : "bughouse");
    } else if (is("variant") && engine().modes.gameInProgress && engine().board.ply() == 1) {
        // Right after "new": the variant's rules for the game just started.
        useVariant(rest.c_str());
    } else if (is("memory") || is("hash")) {
        tellSetting(hashSetting(word, rest.c_str(), INT_MAX));
    } else if (is("cores")) {
        tellSetting(coresSetting(word, rest.c_str()));
    } else if (is("st")) {
        fixedTime(rest);
    } else if (is("level")) {
        engine().settings.fixedMoveTime = 0;
        engine().game.setIncrement(levelIncrement(rest));
    } else if (is("post")) {
        engine().driver.posting = true;
    } else if (is("nopost")) {
        engine().driver.posting = false;
    } else if (is("hint")) {
        hint();
    } else if (is("bk")) {
        output("\tno book moves\n\n");
    } else if (is(".")) {
        analysisStatus();
    } else if (is("playother")) {
        playOther();
    } else if (is("option")) {
        option(rest);
    } else if (is("accepted") || is("rejected") || is("ics") || is("computer") || is("name") ||
               is("random") || is("draw") || is("egtpath")) {
    } else {
        return false;
    }
    return true;
}

bool xboard2UnknownCommand(const char* word) {
    if (engine().driver.protocolVersion < 2) return false;
    if (isMove(parseCoordinates(engine().board, word))) return false;
    if (engine().hasRoom() && isMove(parseMove(engine().board, word))) return false;
    output((std::string("Error (unknown command): ") + word + "\n").c_str());
    return true;
}
