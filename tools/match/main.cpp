// Plays a match between two engines at a time control and reports the score with an Elo
// estimate, optionally from a file of start positions and until an SPRT decides. Every move is
// checked against fairy-stockfish's legal moves.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "elo.h"
#include "engines.h"
#include "openings.h"
#include "oracle.h"
#include "record.h"

namespace {

// Filled by parseOptions before the match begins. The workers then read it through one shared
// reference without a lock, which holds only while nothing writes to it once the threads run.
struct Options {
    std::vector<EngineSpec> engines;
    int games = 2;
    GameSetup setup;
    int concurrency = 1;
    int maxPlies = 400;
    std::string pgn, dir, oracle = "/usr/games/fairy-stockfish", openings;
    // seedGiven keeps an explicit -seed 0 apart from no seed at all, which seed == 0 alone could
    // not do.
    bool openingsRandom = false, seedGiven = false, sprt = false;
    unsigned seed = 0;
    SprtSettings sprtSettings;
};

// What one engine did in a game, from the thinking lines and the clock.
struct MoveStats {
    // The two counts differ when an engine prints no thinking line for a move: the average depth
    // divides by depthMoves and the average time by moves.
    int moves = 0, depthMoves = 0;
    long long depthSum = 0, msSum = 0;
    void add(const MoveStats& o) {
        moves += o.moves;
        depthMoves += o.depthMoves;
        depthSum += o.depthSum;
        msSum += o.msSum;
    }
};

// playGame fills all of this but number, which the worker sets. The result "*" means that the game
// has no score, either because the rules oracle failed or because the match stopped.
struct GameResult {
    int number = 0;
    std::string result;       // "1-0", "0-1", "1/2-1/2", "*"
    std::string termination;  // what ended the game
    bool abandoned = false;   // stopped when the match stopped: neither recorded nor scored
    int faultyEngine = -1;    // which engine played an illegal move, crashed or hung
    bool notStarted = false;  // an engine did not start or refused the set-up
    // san runs parallel to moves, but stays empty when a game ends before its moves are converted,
    // so a reader has to fall back on moves.
    std::vector<std::string> moves, san;
    std::string white, black, fen;
    // whiteEngine is an index into Options::engines. It turns what is stored by colour into
    // figures for an engine, as the colours swap from game to game.
    int whiteEngine = 0, fullmove = 1;
    bool whiteStarts = true;
    MoveStats stats[2];  // by colour
};

const char USAGE[] =
    "usage: qbmatch -engine name=N cmd=\"PATH ARGS\" [arg=ARG]... [proto=xboard|xboard1|uci] [option.NAME=VALUE]...\n"
    "               [tc=SECONDS+INC]\n"
    "               -engine ... [-games N] [-tc SECONDS+INC] [-concurrency N] [-maxplies N]\n"
    "               [-openings FILE [-openings-random [-seed N]]] [-sprt elo0=A elo1=B alpha=0.05 beta=0.05]\n"
    "               [-ponder] [-pgn FILE] [-dir DIR] [-oracle PATH] [-variant crazyhouse]\n"
    "\n"
    "  -engine        an engine: its name, command (split into words; quotes keep blanks), more\n"
    "                 arguments, its protocol (xboard: version 2 when it answers protover 2, else 1;\n"
    "                 xboard1: the first version only) and options it is given at the start\n"
    "                 (UCI setoption, xboard option NAME=VALUE; Threads and Hash become cores and\n"
    "                 memory for an xboard engine that has no such option); tc= gives it a clock of\n"
    "                 its own in place of -tc, for time odds\n"
    "  -games N       games to play (default 2); with -sprt, the most\n"
    "  -tc S+I        base time in seconds plus increment (default 10+0.1)\n"
    "  -concurrency N games at a time (default 1)\n"
    "  -maxplies N    a game is a draw after N plies (default 400)\n"
    "  -openings FILE start positions (EPD or FEN, one a line), each played twice with colours\n"
    "                 swapped, in the file's order (-openings-random: shuffled, -seed N to repeat)\n"
    "  -sprt ...      stop once a sequential probability ratio test accepts elo0 (H0) or elo1 (H1)\n"
    "  -ponder        let the engines think on the opponent's time (default: told easy)\n"
    "  -pgn FILE      the games in PGN, each written as it ends\n"
    "  -dir DIR       where the engines run, a folder per game (default: a fresh /tmp/qbmatch-XXXXXX)\n"
    "  -oracle PATH   fairy-stockfish, which judges every move (default /usr/games/fairy-stockfish)\n"
    "  -help, -h      this text\n";

// Without a complaint this is a request for help, printed to stdout with exit status 0; with one,
// the text goes to stderr and the status is 2. It never returns, so callers go on after the call
// as if their input were good.
[[noreturn]] void usage(const std::string& complaint = "") {
    if (complaint.empty()) {
        std::fputs(USAGE, stdout);
        std::exit(0);
    }
    std::fprintf(stderr, "qbmatch: %s\n%s", complaint.c_str(), USAGE);
    std::exit(2);
}

// Words of a command as a shell splits them: blanks separate, quotes and backslashes keep.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    // inWord is kept apart from word so that an empty pair of quotes still yields an empty
    // argument. For example a 'b c' "" gives three words: a, b c and an empty one.
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quote) {
            // Inside single quotes a backslash is an ordinary character; inside double quotes it
            // keeps the next character, whichever that is. A backslash at the very end of the text
            // stands for itself.
            if (c == quote) quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < text.size()) word += text[++i];
            else word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    // A quote still open at the end makes the split fail, though words has been filled by then.
    return quote == 0;
}

// The whole text has to be a number: for "12x" strtol stops at the x, so *end is not the
// terminator and the answer is false. errno is cleared first because strtol sets it on overflow
// but never resets it. value is written even when the answer is false.
bool wholeNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// SECONDS+INCREMENT (the increment may be left out) in milliseconds; false when malformed.
bool readTimeControl(const std::string& tc, long& baseMs, long& incrementMs) {
    size_t plus = tc.find('+');
    char *end1 = nullptr, *end2 = nullptr;
    // With no plus sign, substr(0, npos) takes the whole text as the base and the increment
    // becomes "0". "10+0.1" gives 10000 and 100 ms, while "10+" is refused for its empty
    // increment.
    std::string base = tc.substr(0, plus), inc = plus == std::string::npos ? "0" : tc.substr(plus + 1);
    double b = std::strtod(base.c_str(), &end1), n = std::strtod(inc.c_str(), &end2);
    // The comparisons are written as !(b > 0) and !(n >= 0) so that a NaN, which strtod accepts,
    // is refused too. The upper limits shut out infinity and keep the products within a long.
    // Neither output is touched on failure.
    if (base.empty() || *end1 || inc.empty() || *end2 || !(b > 0) || !(n >= 0) || b > 1e6 || n > 1e4) return false;
    baseMs = long(b * 1000);
    incrementMs = long(n * 1000);
    return true;
}

// Reads the KEY=VALUE words after -engine and leaves i on the last one taken, so that the caller's
// loop goes on with the next option. The group ends at the first word that starts with a dash; an
// engine argument such as -x therefore has to come as arg=-x.
EngineSpec parseEngine(int argc, char** argv, int& i) {
    EngineSpec e;
    e.protocol = "xboard";
    std::vector<std::string> args;
    while (i + 1 < argc && argv[i + 1][0] != '-') {
        std::string kv = argv[++i];
        size_t eq = kv.find('=');
        if (eq == std::string::npos) usage("-engine takes KEY=VALUE words, not " + kv);
        // Only the first equals sign separates, so a value may contain more of them: option.A=b=c
        // sets A to b=c.
        std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
        if (key == "name") e.name = value;
        else if (key == "proto") {
            if (value != "xboard" && value != "xboard1" && value != "uci") usage("unknown protocol " + value);
            e.protocol = value;
        } else if (key == "cmd") {
            if (!splitWords(value, e.command)) usage("unbalanced quote in cmd=" + value);
        } else if (key == "arg") args.push_back(value);
        else if (key == "tc") {
            if (!readTimeControl(value, e.baseMs, e.incrementMs)) usage("tc= takes SECONDS+INCREMENT, not " + value);
        }
        else if (key.rfind("option.", 0) == 0 && key.size() > 7) e.options.emplace_back(key.substr(7), value);
        else usage("unknown engine setting " + key);
    }
    if (e.command.empty()) usage("an -engine needs cmd=");
    // The arg= words are collected apart and appended here, so they follow the words of cmd= even
    // when they stand before it on the command line.
    e.command.insert(e.command.end(), args.begin(), args.end());
    if (e.name.empty()) e.name = e.command[0];
    return e;
}

// Both lambdas work on the loop's own i: next() steps onto the value, so the loop does not take it
// for an option. Checks that involve more than one option, such as the number of engines, wait
// until the loop is over.
void parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        auto number = [&](long low, long high) {
            std::string text = next();
            long value;
            if (!wholeNumber(text, low, high, value)) usage(a + " takes a whole number, not " + text);
            return int(value);
        };
        if (a == "-help" || a == "--help" || a == "-h") usage();
        else if (a == "-engine") o.engines.push_back(parseEngine(argc, argv, i));
        else if (a == "-games") o.games = number(1, 10000000);
        else if (a == "-tc") {
            const std::string tc = next();
            if (!readTimeControl(tc, o.setup.baseMs, o.setup.incrementMs)) usage("-tc takes SECONDS+INCREMENT, not " + tc);
        } else if (a == "-concurrency") o.concurrency = number(1, 256);
        else if (a == "-maxplies") o.maxPlies = number(1, 100000);
        else if (a == "-pgn") o.pgn = next();
        else if (a == "-dir") o.dir = next();
        else if (a == "-oracle") o.oracle = next();
        else if (a == "-variant") o.setup.variant = next();
        else if (a == "-openings") o.openings = next();
        else if (a == "-openings-random") o.openingsRandom = true;
        else if (a == "-seed") {
            // The upper limit is the largest value that openingOrder can draw for itself, so any
            // seed it prints can be given back here.
            o.seed = unsigned(number(0, 2147483647));
            o.seedGiven = true;
        } else if (a == "-ponder") o.setup.ponder = true;
        else if (a == "-sprt") {
            o.sprt = true;
            while (i + 1 < argc && argv[i + 1][0] != '-')
                if (!parseSprtWord(argv[++i], o.sprtSettings)) usage(std::string("-sprt cannot take ") + argv[i]);
            // Tested after all the words of -sprt are in, since elo0 and elo1 may come in either
            // order and one of them may keep its default.
            if (o.sprtSettings.elo1 <= o.sprtSettings.elo0) usage("-sprt needs elo1 above elo0");
        } else usage("unknown option " + a);
    }
    if (o.engines.size() != 2) usage("a match needs two -engine");
    // The final report recognises an engine by its name at the start of a termination text, and
    // the PGN tells the players apart by name alone, so equal names would blur both.
    if (o.engines[0].name == o.engines[1].name) usage("the two engines need different names");
}

// Plays one game; engine `first` has White, from the opening when there is one.
GameResult playGame(const Options& o, int first, const std::string& dir, const Opening* opening,
                    const std::atomic<bool>& abort) {
    // One loop drives the game: the oracle examines the position, the game-ending rules are tried,
    // the side to move is asked, and its answer is checked and timed. Once play has begun every
    // way out is a break, so that the code after the loop shuts the engines and the oracle down.
    GameResult g;
    const EngineSpec& whiteSpec = o.engines[first];
    const EngineSpec& blackSpec = o.engines[1 - first];
    g.white = whiteSpec.name;
    g.black = blackSpec.name;
    g.whiteEngine = first;
    GameSetup setup = o.setup;
    if (opening) {
        g.fen = setup.fen = opening->fen;
        g.whiteStarts = opening->whiteToMove;
        g.fullmove = opening->fullmove;
    }
    int engineOf[2] = {first, 1 - first};  // by colour
    RulesOracle rules;
    // The oracle comes before the players, so this early return leaves no engine running.
    if (!rules.start(o.oracle, o.setup.variant)) {
        g.result = "*";
        g.termination = "rules oracle did not start";
        return g;
    }
    // Examines the position after g.moves. g is captured by reference, so a move has to be pushed
    // before the position it leads to can be examined.
    auto examine = [&](Examination& e) { return rules.examineFen(g.fen, g.moves, e); };
    std::unique_ptr<Player> players[2] = {makePlayer(whiteSpec), makePlayer(blackSpec)};
    // Each side's clock: the match's, or the engine's own for time odds.
    long base[2], increment[2];
    for (int c = 0; c < 2; c++) {
        // Each side runs in a folder of its own, so files that the two engines write under the
        // same name do not collide.
        std::string own = dir + (c == 0 ? "/white" : "/black");
        mkdir(own.c_str(), 0755);
        GameSetup own_clock = setup;
        const EngineSpec& spec = c == 0 ? whiteSpec : blackSpec;
        // Replaces this engine's copy of the clock only. An engine given tc=5+0 in a 10+0.1 match
        // is started with 5000 and 0 ms, and its opponent keeps 10000 and 100.
        if (spec.baseMs >= 0) own_clock.baseMs = spec.baseMs, own_clock.incrementMs = spec.incrementMs;
        base[c] = own_clock.baseMs;
        increment[c] = own_clock.incrementMs;
        if (!players[c]->start(own, own_clock)) {
            g.result = c == 0 ? "0-1" : "1-0";
            std::string why = players[c]->startError().empty() ? players[c]->failure : players[c]->startError();
            g.termination = players[c]->name() + " did not start" + (why.empty() ? "" : ": " + why);
            g.faultyEngine = engineOf[c];
            g.notStarted = true;
            // Includes the engine that has just failed: when Black does not start, White is
            // already running and both are finished.
            for (int d = 0; d <= c; d++) players[d]->finish();
            rules.finish();
            return g;
        }
    }
    long clocks[2] = {base[0], base[1]};
    // Counts positions by their FEN without the move counters; with the counters in the key, a
    // repeated position would look new each time.
    std::map<std::string, int> seen;
    // Entry i is the position before move i, and the SAN conversion below relies on that indexing.
    // The entry is added before it is examined and removed again on failure, so only examined
    // positions stay.
    std::vector<Examination> positions;  // before each move, and after the last one examined
    for (int ply = 0;; ply++) {
        // 0 is White and 1 is Black. When the opening has Black to move, ply 0 gives side 1, ply 1
        // gives side 0, and so on.
        int side = (ply + (g.whiteStarts ? 0 : 1)) % 2;
        if (abort) {
            g.abandoned = true;
            break;
        }
        positions.emplace_back();
        if (!examine(positions.back())) {
            g.result = "*";
            g.termination = "rules oracle failed";
            positions.pop_back();
            break;
        }
        const std::set<std::string>& legal = positions.back().legal;
        bool inCheck = positions.back().inCheck;
        std::string fen = fenWithoutCounters(positions.back().fen);
        // Mate and stalemate are tested ahead of repetition and the ply limit, so a mate delivered
        // by the last permitted move still counts as a win. The side to move is the one that has
        // been mated.
        if (legal.empty()) {
            g.result = inCheck ? (side == 0 ? "0-1" : "1-0") : "1/2-1/2";
            g.termination = inCheck ? "checkmate" : "stalemate";
            break;
        }
        // The start position counts as the first occurrence, so the draw comes when a position is
        // reached for the third time.
        if (++seen[fen] >= 3) {
            g.result = "1/2-1/2";
            g.termination = "threefold repetition";
            break;
        }
        if (ply >= o.maxPlies) {
            g.result = "1/2-1/2";
            g.termination = "adjudicated after " + std::to_string(ply) + " plies";
            break;
        }
        // Seen from the side to move: its own time comes first, then the opponent's, with the two
        // increments separate because time odds can make them differ.
        Clock clock{clocks[side], clocks[1 - side], increment[side], side == 0, increment[1 - side]};
        std::string move;
        long long started = nowMs();
        // A generous margin past the clock tells a hang from a slow move.
        bool moved = players[side]->requestMove(g.moves, clock, clocks[side] + 5000, abort, move);
        long spent = long(nowMs() - started);
        const std::string& mover = players[side]->name();
        // Tested before the failure is put down to the engine: requestMove also returns false when
        // abort is raised, and that must not cost the engine a game or count as a fault.
        if (!moved && abort) {
            g.abandoned = true;
            break;
        }
        if (!moved) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " " + players[side]->failure;
            // Matches the exact text that the player leaves in failure. A resignation is an
            // ordinary loss, while every other failure is also counted against the engine and
            // makes the program exit with status 1.
            if (players[side]->failure != "resigns") g.faultyEngine = engineOf[side];
            break;
        }
        // The move is compared as text with the oracle's list. An illegal one is never added to
        // g.moves, so the record holds legal moves only and the oracle is never given a bad one.
        if (!legal.count(move)) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " played the illegal move " + move;
            g.faultyEngine = engineOf[side];
            break;
        }
        g.moves.push_back(move);
        MoveStats& stats = g.stats[side];
        stats.moves++;
        stats.msSum += spent;
        if (players[side]->lastDepth >= 0) {
            stats.depthMoves++;
            stats.depthSum += players[side]->lastDepth;
        }
        // The time is taken off and tested before the increment is added. With 300 ms left, a move
        // of 350 ms loses at -50, even though an increment of 100 would have brought the clock
        // back to 50. Exactly 0 is still in time.
        clocks[side] -= spent;
        if (clocks[side] < 0) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " lost on time";
            break;
        }
        clocks[side] += increment[side];
    }
    for (auto& p : players) p->finish();
    if (g.abandoned) {
        g.result = "*";
        g.termination = "abandoned";
        rules.finish();
        return g;
    }
    // SAN needs the position after each move as well (for its check and mate marks).
    if (positions.size() == g.moves.size()) {
        positions.emplace_back();
        if (!examine(positions.back())) positions.pop_back();
    }
    for (size_t i = 0; i < g.moves.size(); i++) {
        // No examined position follows this move, so its check or mate mark is unknown and the
        // engine's own notation is kept.
        if (i + 1 >= positions.size()) {
            g.san.push_back(g.moves[i]);
            continue;
        }
        const Examination &before = positions[i], &after = positions[i + 1];
        // The marks belong to the position after the move: check when the side to move there is in
        // check, mate when it also has no legal move.
        g.san.push_back(sanFromFen(g.moves[i], before, after.inCheck, after.inCheck && after.legal.empty()));
    }
    rules.finish();
    return g;
}

std::string pgnOf(const GameResult& g, const Options& o) {
    std::string out = "[Event \"qbmatch\"]\n[Site \"" + siteName() + "\"]\n[Date \"" + pgnDate() + "\"]\n[Round \"" +
                      std::to_string(g.number) + "\"]\n[White \"" + g.white + "\"]\n[Black \"" + g.black +
                      "\"]\n[Result \"" + g.result + "\"]\n[Variant \"" + o.setup.variant + "\"]\n";
    // An empty fen means the variant's usual start position, which needs no set-up tags.
    if (!g.fen.empty()) out += "[SetUp \"1\"]\n[FEN \"" + g.fen + "\"]\n";
    char tc[64];
    std::snprintf(tc, sizeof tc, "%g+%g", o.setup.baseMs / 1000.0, o.setup.incrementMs / 1000.0);
    out += std::string("[TimeControl \"") + tc + "\"]\n[Termination \"" + g.termination + "\"]\n\n";
    int number = g.fullmove;
    for (size_t i = 0; i < g.moves.size(); i++) {
        // The colour follows from the index and the side that began. If Black starts at move 12,
        // the text runs "12... x 13. y z 14. ", as the number goes up after each black move.
        bool white = (i % 2 == 0) == g.whiteStarts;
        if (white) out += std::to_string(number) + ". ";
        else if (i == 0) out += std::to_string(number) + "... ";
        out += (i < g.san.size() ? g.san[i] : g.moves[i]) + " ";
        if (!white) number++;
    }
    return out + g.result + "\n\n";
}

// The one stop flag of the match. A signal, an SPRT verdict or an engine that does not start
// raises it; the workers test it before taking a game, and playGame receives it as abort. Nothing
// lowers it again.
std::atomic<bool> stopGames{false};
std::atomic<int> stoppedBySignal{0};

// Runs in signal context, where locks, memory allocation and stdio are off limits, so it only
// stores two atomics. The signal number is stored first, so whoever sees the stop flag raised by a
// signal can also read which one it was.
void onSignal(int signal) {
    stoppedBySignal = signal;
    stopGames = true;
}

// The order in which the openings are played: the file's, or shuffled.
std::vector<size_t> openingOrder(const Options& o, size_t count) {
    // Holds indices into the openings rather than the openings themselves. With no openings it is
    // empty, and the worker then never looks into it.
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; i++) order[i] = i;
    if (!o.openingsRandom) return order;
    // The seed is printed even when it was drawn here, so that -seed can repeat the order. The
    // mask keeps it within the range that -seed accepts.
    unsigned seed = o.seedGiven ? o.seed : unsigned(std::random_device{}() & 0x7fffffff);
    std::printf("openings in random order, seed %u\n", seed);
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

std::string sprtText(const SprtState& s) {
    char text[96];
    std::snprintf(text, sizeof text, "LLR %.2f (bounds %.2f, %.2f)", s.llr, s.lower, s.upper);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // A lock inside an atomic could deadlock if the signal arrived while the interrupted thread
    // held it, so the build fails on a platform where these types need one.
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                  "the signal handler sets atomics");
    Options o;
    parseOptions(argc, argv, o);
    // Both programs are looked up before a file or folder is made, so a mistyped command ends the
    // run with nothing left behind.
    for (const EngineSpec& e : o.engines) {
        std::string why;
        if (resolveProgram(e.command[0], why).empty()) {
            std::fprintf(stderr, "qbmatch: engine %s cannot be started: %s: %s\n", e.name.c_str(),
                         e.command[0].c_str(), why.c_str());
            return 2;
        }
    }
    std::vector<Opening> openings;
    if (!o.openings.empty()) {
        std::string error;
        if (!readOpenings(o.openings, openings, error)) {
            std::fprintf(stderr, "qbmatch: cannot read the openings: %s\n", error.c_str());
            return 2;
        }
    }
    // The record is opened before the first game, so that a path that cannot be written stops
    // the match before it costs anything.
    FILE* pgn = nullptr;
    // Mode "w" empties an existing file, so a new match replaces the games of an earlier one under
    // the same path.
    if (!o.pgn.empty() && !(pgn = std::fopen(o.pgn.c_str(), "w"))) {
        std::fprintf(stderr, "qbmatch: cannot write the PGN file %s: %s\n", o.pgn.c_str(), std::strerror(errno));
        return 2;
    }
    if (!prepareRunFolder(o.dir, "qbmatch")) {
        std::fprintf(stderr, "qbmatch: cannot make the folder %s\n", o.dir.empty() ? "in /tmp" : o.dir.c_str());
        return 2;
    }
    std::printf("engines run in %s\n", o.dir.c_str());
    std::vector<size_t> order = openingOrder(o, openings.size());
    std::fflush(stdout);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    ChildProcess::useOwnProcessGroups();

    std::vector<GameResult> results;  // finished games, in the order they ended
    // wins and losses are those of the first engine. These counters, results, sprt and the PGN
    // file are shared by the workers and may be touched only with finishing held, until the
    // threads are joined.
    int wins = 0, losses = 0, draws = 0, abandoned = 0;
    SprtState sprt;
    std::atomic<int> nextGame{0};
    std::mutex finishing;
    auto worker = [&]() {
        // The stop flag is tested before a number is drawn, and the atomic increment hands each
        // number to one worker only. Each worker draws once past the end before it leaves, so
        // nextGame can finish above o.games.
        for (int n; !stopGames && (n = nextGame++) < o.games;) {
            std::string dir = o.dir + "/game" + std::to_string(n + 1);
            mkdir(dir.c_str(), 0755);
            // Games n = 0 and 1 share an opening, 2 and 3 the next, while n % 2 below swaps the
            // colours. When the openings run out they start again: with 3 of them, n = 6 gives 3 %
            // 3 = 0, the first.
            const Opening* opening = openings.empty() ? nullptr : &openings[order[size_t(n / 2) % order.size()]];
            GameResult g = playGame(o, n % 2, dir, opening, stopGames);
            g.number = n + 1;
            // A game the stop cut short before it had begun is not unfinished but abandoned.
            if (stopGames && g.result == "*") g.abandoned = true;
            // Taken only after the game has been played, so games run side by side while their
            // output lines, PGN records and score updates come one at a time.
            std::lock_guard<std::mutex> lock(finishing);
            if (g.abandoned) {
                abandoned++;
                std::printf("game %d: abandoned, the match is stopping\n", g.number);
                std::fflush(stdout);
                continue;
            }
            std::printf("game %d: %s - %s %s (%s, %zu plies)\n", g.number, g.white.c_str(), g.black.c_str(),
                        g.result.c_str(), g.termination.c_str(), g.moves.size());
            // Every further game would fail the same way (a missing option, a start position
            // the engine cannot take), and feed the score and the SPRT with nothing but that.
            if (g.notStarted && !stopGames.exchange(true))
                std::printf("the match stops: an engine did not start\n");
            // Flushed after each game, so the games already finished are in the file if the match
            // is killed later.
            if (pgn) {
                std::fputs(pgnOf(g, o).c_str(), pgn);
                std::fflush(pgn);
            }
            // Results are by colour and the score is by engine: "0-1" is a win for the first
            // engine when it had Black. A "*" changes none of the three counters.
            bool firstIsWhite = g.whiteEngine == 0;
            if (g.result == "1/2-1/2") draws++;
            else if (g.result == "1-0") (firstIsWhite ? wins : losses)++;
            else if (g.result == "0-1") (firstIsWhite ? losses : wins)++;
            if (o.sprt && g.result != "*") {
                sprt = sprtAfter(wins, draws, losses, o.sprtSettings);
                std::printf("SPRT: %s\n", sprtText(sprt).c_str());
                // Games still being played in other workers see the flag and are abandoned. One
                // that already has its result when the flag goes up is still recorded and scored.
                if (sprt.verdict != 0) stopGames = true;
            }
            std::fflush(stdout);
            // The move comes last because it empties g, which the printing, the PGN and the score
            // above still read.
            results.push_back(std::move(g));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < o.concurrency; t++) threads.emplace_back(worker);
    // After the joins no worker is left, so the rest reads the results and counters without the
    // mutex.
    for (auto& t : threads) t.join();
    // fclose writes out what is still buffered, so a full disk may show up only here.
    if (pgn && std::fclose(pgn) != 0)
        std::fprintf(stderr, "qbmatch: the PGN file %s was not written in full: %s\n", o.pgn.c_str(),
                     std::strerror(errno));

    // Score from the first engine's point of view.
    int unfinished = 0;
    int faults[2] = {0, 0};
    MoveStats stats[2];
    std::map<std::string, int> terminations;
    for (const GameResult& g : results) {
        if (g.result == "*") unfinished++;
        if (g.faultyEngine >= 0) faults[g.faultyEngine]++;
        // Turns figures by colour into figures by engine: with whiteEngine 1, the white figures go
        // to engine 1 and the black ones to engine 0.
        stats[g.whiteEngine].add(g.stats[0]);
        stats[1 - g.whiteEngine].add(g.stats[1]);
        // Drops the engine's name so that the same ending is counted on one line for both: "A lost
        // on time" and "B lost on time" both become "(engine) lost on time".
        std::string reason = g.termination;
        for (const EngineSpec& e : o.engines)
            if (reason.rfind(e.name + " ", 0) == 0) reason = "(engine) " + reason.substr(e.name.size() + 1);
        terminations[reason]++;
    }
    // Counts scored games only, so it is smaller than results.size() when some ended in "*".
    int n = wins + losses + draws;
    std::printf("\n%s vs %s: +%d -%d =%d", o.engines[0].name.c_str(), o.engines[1].name.c_str(), wins, losses, draws);
    if (n > 0) {
        // A draw is worth half a point: 6 wins, 4 losses and 10 draws make 11 points out of 20.
        // With no scored game there is nothing to estimate from, hence the test above.
        EloEstimate elo = estimateElo(wins + 0.5 * draws, n);
        std::printf("  score %.1f%%  %s", 100 * elo.score, eloText(elo).c_str());
    }
    std::printf("\n");
    for (const auto& t : terminations) std::printf("  %3d x %s\n", t.second, t.first.c_str());
    for (int e = 0; e < 2; e++) {
        const MoveStats& s = stats[e];
        std::printf("%s: ", o.engines[e].name.c_str());
        if (s.depthMoves > 0) std::printf("average depth %.1f, ", double(s.depthSum) / s.depthMoves);
        else std::printf("no depth reported, ");
        std::printf("%.3f s a move over %d moves\n", s.moves ? s.msSum / 1000.0 / s.moves : 0.0, s.moves);
    }
    if (o.sprt) {
        const SprtSettings& s = o.sprtSettings;
        std::printf("SPRT elo0=%g elo1=%g alpha=%g beta=%g: %s, ", s.elo0, s.elo1, s.alpha, s.beta,
                    sprtText(sprt).c_str());
        // A positive verdict accepts H1 and a negative one H0; zero means that the games ran out
        // or the match stopped before either bound was reached.
        if (sprt.verdict != 0)
            std::printf("%s accepted after %d games: %s is %+g Elo rather than %+g\n", sprt.verdict > 0 ? "H1" : "H0", n,
                        o.engines[0].name.c_str(), sprt.verdict > 0 ? s.elo1 : s.elo0,
                        sprt.verdict > 0 ? s.elo0 : s.elo1);
        else std::printf("no decision after %d games\n", n);
    }
    for (int e = 0; e < 2; e++)
        std::printf("%s: %d games lost by an illegal move, crash or hang\n", o.engines[e].name.c_str(), faults[e]);
    std::printf("unfinished games: %d\n", unfinished);
    if (abandoned) std::printf("abandoned games: %d (in play when the match stopped; not scored)\n", abandoned);
    // Follows the shell's convention of 128 plus the signal number, so Ctrl-C (SIGINT, 2) gives
    // 130. This takes precedence over the status for faults below.
    if (stoppedBySignal) {
        std::printf("stopped by signal %d after %zu finished games\n", int(stoppedBySignal), results.size());
        return 128 + int(stoppedBySignal);
    }
    // Status 1 reports a match with a faulty engine or an unfinished game, whoever won; 2 is kept
    // for errors found before the first game. Abandoned games alone leave it at 0, as when the
    // SPRT decides early.
    return faults[0] || faults[1] || unfinished ? 1 : 0;
}
