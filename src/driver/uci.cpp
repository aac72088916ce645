#include "driver/uci.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "board/board.h"
#include "board/clock.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/clocks.h"
#include "driver/commands.h"
#include "driver/input.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "driver/servercommands.h"
#include "driver/options.h"
#include "driver/startup.h"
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

static const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
// Milliseconds that stand for "no time limit".
constexpr int UNLIMITED_MS = 100000000;

// What this face keeps between a "go" and its best move, the engine's.
static UciSession& session() { return engine().driver.uci; }

static void send(const std::string& line) { protocolOutput((line + "\n").c_str()); }

// e2e4, e7e8q, N@f3.
static std::string uciMove(Move m) {
    std::string text = moveText(m);
    if (!isDrop(m) && text.size() == 5) text[4] = char(std::tolower((unsigned char)text[4]));
    return text;
}

static void reportThinking(Engine& e, const ThinkingReport& r) {
    int ms = int(r.elapsedMs);
    // Iteration 1 is the quiescence search, then one ply more each; the closing report of a
    // search that reached its depth limit names the iteration it did not begin.
    int depth = std::max(1, r.iteration - 1);
    if (e.driver.uci.depthAsked > 0) depth = std::min(depth, e.driver.uci.depthAsked);
    std::string score = r.score > MATE_BOUND    ? "mate " + std::to_string(mateInMoves(r.score))
                        : r.score < -MATE_BOUND ? "mate -" + std::to_string(mateInMoves(r.score))
                                                : "cp " + std::to_string(r.score);
    std::string line = "info depth " + std::to_string(depth) + " seldepth " +
                       std::to_string(std::max(r.selDepth, depth)) + " score " + score +
                       " nodes " + std::to_string(r.nodes) + " nps " +
                       std::to_string(r.nodes * 1000 / (ms > 0 ? ms : 1)) + " time " + std::to_string(ms) +
                       " hashfull " + std::to_string(ttFillPercent(e.tables.trans, e.search().total(&Search::tableFills)) * 10);
    if (r.pvLength > 0) line += " pv";
    for (int i = 0; i < r.pvLength; i++) line += " " + uciMove(r.pv[i]);
    send(line);
}

static void identify(Engine& e) {
    e.driver.uciMode = 1;
    outputState.consoleMuted = 1;
    allowLongInputLines();
    e.chooser.noPartner = 1;
    // Pondering is the interface's to ask for, with "go ponder".
    e.driver.ponderEnabled = 0;
    faceReporter().lineForm = reportThinking;
    send(std::string("id name Quillbrae ") + VERSION_LABEL);
    send("id author the Quillbrae team");
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (!(o->faces & EngineOption::UCI)) continue;
        const int* field = o->valueIn(e);
        const int value = field ? *field : o->initial;
        std::string option = std::string("option name ") + o->name;
        if (o->kind == EngineOption::CHECK)
            option += std::string(" type check default ") + (value ? "true" : "false");
        else if (o->kind == EngineOption::SPIN)
            option += " type spin default " + std::to_string(value) + " min " + std::to_string(o->min) + " max " +
                      std::to_string(o->max);
        else if (o->kind == EngineOption::COMBO) {
            option += std::string(" type combo default ") + o->currentChoice(e);
            for (int i = 0; o->choices[i]; i++) option += std::string(" var ") + o->choices[i];
        } else if (o->kind == EngineOption::FILE_NAME)
            option += " type string default <empty>";
        else
            option += " type button";
        send(option);
    }
    send("uciok");
}

static std::vector<std::string> words(const char* line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The words from index from up to (not including) the word stop, joined by blanks.
static std::string joined(const std::vector<std::string>& w, size_t from, const char* stop, size_t* end) {
    std::string text;
    size_t i = from;
    for (; i < w.size() && w[i] != stop; i++) text += (text.empty() ? "" : " ") + w[i];
    if (end) *end = i;
    return text;
}

static void setOption(Engine& e, const std::vector<std::string>& w) {
    size_t at = 0;
    if (w.size() < 3 || w[1] != "name") return send("info string setoption needs a name");
    std::string name = joined(w, 2, "value", &at);
    std::string value = at < w.size() ? joined(w, at + 1, "", nullptr) : "";
    if (value == "<empty>") value = "";
    const EngineOption* o = findOption(name.c_str(), EngineOption::UCI);
    if (!o) return send("info string unknown option " + name);
    const SettingReply reply = o->set(e, *o, value.c_str());
    if (!reply.text.empty()) send("info string " + reply.text);
}

// A move of a position command. pychess writes a castling as the king taking its own rook
// (e1h1, e8a8): that is the king's castling move when the king stands there and may castle.
static Move readPositionMove(Engine& e, const std::string& text) {
    if (!e.hasRoom()) return NO_MOVE;
    const Move move = parseMove(e.board, text.c_str());
    if (isLegalMove(e.board, move)) return move;
    static const char* const kingTakesRook[][2] = {{"e1h1", "e1g1"}, {"e1a1", "e1c1"}, {"e8h8", "e8g8"}, {"e8a8", "e8c8"}};
    for (const auto& form : kingTakesRook) {
        if (text != form[0]) continue;
        const Move castling = parseMove(e.board, form[1]);
        if (isMove(castling) && moveFrom(castling) == e.board.kingSquare[e.board.sideToMove()] &&
            isLegalMove(e.board, castling))
            return castling;
    }
    return move;
}

// Sets the game board to the position; on any fault it stays as it was.
static void setPosition(Engine& e, const std::vector<std::string>& w) {
    static Board before;
    before.copyFrom(e.board);
    const int generation = e.tables.trans.generation(), plyBefore = e.board.ply();
    const int forceBefore = e.modes.forceMode, gameBefore = e.modes.gameInProgress;
    auto refuse = [&](const std::string& why) {
        e.board.copyFrom(before);
        e.tables.trans.setGeneration(generation);
        e.modes.forceMode = forceBefore;
        e.modes.gameInProgress = gameBefore;
        e.driver.uci.noPosition = true;
        send("info string " + why + "; position refused, no move until the next one");
    };
    size_t at = 2;
    std::string fen;
    if (w.size() >= 2 && w[1] == "startpos") {
        fen = START_FEN;
    } else if (w.size() >= 3 && w[1] == "fen") {
        fen = joined(w, 2, "moves", &at);
    } else {
        return refuse("position needs startpos or fen");
    }
    if (setupFromFen(e.board, fen.c_str()) != 0) return refuse("illegal position " + fen);
    if (at < w.size() && w[at] == "moves") {
        for (size_t i = at + 1; i < w.size(); i++) {
            // The history is a capacity, not a rule: a longer game goes on from where it stands.
            if (e.board.historyRoom() <= SEARCH_HISTORY_RESERVE + 1) setupFromFen(e.board, boardToFen(e.board).c_str());
            if (playMove(e, readPositionMove(e, w[i]), 0) < 0) return refuse("illegal move " + w[i]);
        }
    }
    e.driver.uci.noPosition = false;
    // The table ages as it would in a game played move by move.
    const int played = e.board.ply() - plyBefore;
    e.tables.trans.setGeneration(generation + (played > 0 ? played : 1));
}

static int number(const std::vector<std::string>& w, size_t i) {
    return i < w.size() ? readNumber(w[i].c_str()) : 0;
}

static void go(Engine& e, const std::vector<std::string>& w) {
    int times[2] = {-1, -1}, increments[2] = {0, 0}, moveTime = 0, depth = 0, movesToGo = 0;
    int64_t nodes = 0;
    bool infinite = false, ponder = false;
    for (size_t i = 1; i < w.size(); i++) {
        const std::string& k = w[i];
        // A flag that has fallen shows as a negative time: none left.
        if (k == "wtime") times[WHITE] = std::max(0, number(w, ++i));
        else if (k == "btime") times[BLACK] = std::max(0, number(w, ++i));
        else if (k == "movetime") moveTime = number(w, ++i);
        else if (k == "depth") depth = number(w, ++i);
        else if (k == "nodes") nodes = number(w, ++i);
        else if (k == "winc") increments[WHITE] = std::max(0, number(w, ++i));
        else if (k == "binc") increments[BLACK] = std::max(0, number(w, ++i));
        else if (k == "movestogo") movesToGo = number(w, ++i);
        else if (k == "infinite") infinite = true;
        else if (k == "ponder") ponder = true;
    }
    if (e.driver.uci.noPosition) return send("bestmove 0000");
    Move list[512];
    // An infinite search or a ponder waits for its stop or ponderhit even with no move to give.
    if (generateLegalMoves(e.board, list) == 0 && !infinite && !ponder) return send("bestmove (none)");
    const int own = e.board.sideToMove();
    e.game.setComputerColor(own);
    if (times[own] >= 0) reportEngineTime(e, times[own] / 10);
    if (times[1 - own] >= 0) reportOpponentTime(e, times[1 - own] / 10);
    e.driver.uci.savedMaxDepth = e.settings.maxDepth;
    // Iteration N + 1 searches N plies.
    e.driver.uci.depthAsked = std::max(0, std::min(depth, 59));
    if (e.driver.uci.depthAsked > 0) e.settings.maxDepth = e.driver.uci.depthAsked + 2;
    e.settings.nodeLimit = nodes > 0 ? nodes : 0;
    e.game.setIncrement(increments[own]);
    e.game.setMovesToGo(movesToGo);
    bool clocked = times[own] >= 0 || moveTime > 0;
    e.settings.fixedMoveTime = moveTime > 0 ? moveTime : 0;
    if (!clocked && depth == 0 && nodes == 0) infinite = true;
    if (infinite || ponder || !clocked) e.settings.fixedMoveTime = UNLIMITED_MS;
    e.driver.uci.holdBestMove = infinite || ponder;
    e.driver.uci.ponderSearch = ponder;
    e.driver.uci.ponderMoveTime = moveTime;
    e.modes.gameInProgress = 1;
    e.modes.forceMode = 0;
    e.modes.analyzeMode = 0;
    e.game.startMoveClock();
    e.driver.uci.busy = e.driver.uci.searchToRun = true;
}

// The opponent played the move pondered on: the search goes on under the clock from now.
static void ponderHit(Engine& e) {
    if (!e.driver.uci.ponderSearch) return;
    e.driver.uci.ponderSearch = false;
    e.driver.uci.holdBestMove = false;
    e.settings.fixedMoveTime = e.driver.uci.ponderMoveTime;
    e.game.startMoveClock();
    // The running search takes the move time from now, on its own thread.
    if (searchRunning())
        e.control.asked.askPonderHit(e.settings.fixedMoveTime, e.game.moveStartTime);
    else
        e.search().takeMoveTime(e.settings.fixedMoveTime, e.game.moveStartTime);
}

static void sendBestMove(Engine& e, Move best) {
    if (!isMove(best)) return send("bestmove (none)");
    std::string line = "bestmove " + uciMove(best);
    static Board after;
    after.copyFrom(e.board);
    const Search& search = e.search();
    if (isLegalMove(after, best)) {
        after.makeMove(best);
        // The line's reply, else the table's move for the position after the best move (a
        // search that took the root's result from the table has no line).
        Move reply = search.pvLength[0] >= 2 && search.pv[0][0] == best ? search.pv[0][1] : NO_MOVE;
        if (!isLegalMove(after, reply)) {
            const std::optional<TransEntry> entry = transProbe(e.tables.trans, after);
            reply = entry ? entry->move : NO_MOVE;
        }
        if (isMove(reply) && isLegalMove(after, reply)) line += " ponder " + uciMove(reply);
    }
    send(line);
}

// The go is over: its settings end and its best move is sent.
static void finishGo(Engine& e) {
    e.waiting = Engine::Waiting::NOTHING;
    e.settings.maxDepth = e.driver.uci.savedMaxDepth;
    e.settings.fixedMoveTime = 0;
    e.game.setIncrement(0);
    e.game.setMovesToGo(0);
    e.settings.nodeLimit = 0;
    e.driver.uci.ponderSearch = false;
    sendBestMove(e, e.driver.uci.bestMove);
    e.driver.uci.busy = false;
}

// Searches for the go; an infinite search or a ponder keeps its best move until released.
static void runSearch(Engine& e) {
    e.driver.uci.searchToRun = false;
    e.driver.uci.bestMove = NO_MOVE;
    chooseMove(e, e.driver.uci.bestMove);
    if (e.driver.uci.holdBestMove)
        e.waiting = Engine::Waiting::BEST_MOVE_RELEASE;
    else
        finishGo(e);
}

bool uciPass() {
    Engine& e = engine();
    const bool searched = session().searchToRun;
    if (session().searchToRun) runSearch(e);
    if (e.waiting == Engine::Waiting::BEST_MOVE_RELEASE) {
        if (session().holdBestMove) return searched;
        finishGo(e);
    }
    return searched;
}

namespace {
using C = CommandLine;
using S = Steer;

void stop(Engine& e, const C&) {
    if (!e.driver.uci.busy) return;
    e.driver.uci.holdBestMove = false;
    e.driver.uci.ponderSearch = false;
    // Told before its search began: the search still gives its best move, at once.
    if (e.driver.uci.searchToRun) e.settings.fixedMoveTime = 1;
    e.stopSitting();
    interruptSearch(e);
    setMoveNow(e);
}

void ignored(Engine&, const C&) {}

// The UCI commands. During a search stop, ponderhit and isready are answered at once, quit ends
// it, and every other line waits; position, go, ucinewgame and setoption wait for the best move.
const FaceCommand uciCommands[] = {
    {"uci", [](Engine& e, const C&) { identify(e); }, S::WAIT},
    {"isready", [](Engine&, const C&) { send("readyok"); }, S::ANSWER},
    {"ucinewgame", [](Engine& e, const C&) {
         session().noPosition = false;
         startNewGame(e, e.board.crazyhouse() ? "crazyhouse" : "bughouse");
     }, S::WAIT, nullptr, false, true},
    {"setoption", [](Engine& e, const C& c) { setOption(e, words(c.line)); }, S::WAIT, nullptr, false, true},
    {"position", [](Engine& e, const C& c) { setPosition(e, words(c.line)); }, S::WAIT, nullptr, false, true},
    {"go", [](Engine& e, const C& c) { go(e, words(c.line)); }, S::WAIT, nullptr, false, true},
    {"stop", stop, S::ANSWER},
    {"ponderhit", [](Engine& e, const C&) { ponderHit(e); }, S::ANSWER},
    {"quit", [](Engine&, const C&) { shutDown(); }, S::STOP},
    {"debug", ignored, S::WAIT},
    {"register", ignored, S::WAIT},
    {nullptr, nullptr, S::NONE},
};
}  // namespace

Steer uciSteering(Engine&, const CommandLine& c) {
    const FaceCommand* f = findCommand(uciCommands, c.word(0));
    return f ? f->steer : Steer::WAIT;
}

bool uciLineWaits(Engine& e, const CommandLine& c) {
    const FaceCommand* f = findCommand(uciCommands, c.word(0));
    return f && f->waitsForBestMove && e.driver.uci.busy;
}

void uciCommand(const char* line) {
    const CommandLine c(line);
    if (!c.word(0)[0]) return;
    const FaceCommand* f = findCommand(uciCommands, c.word(0));
    if (!f) return send(std::string("info string unknown command ") + c.word(0));
    if (session().busy && f->waitsForBestMove) return keepLine(line);
    f->run(engine(), c);
}
