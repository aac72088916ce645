// Plays a match between two engines at a time control and reports the score with an Elo
// estimate. Every move is checked against fairy-stockfish's legal moves.
//
//   qbmatch -engine name=quillbrae cmd=build/quillbrae proto=xboard
//           -engine name=sjeng cmd=/usr/games/sjeng proto=xboard
//           -games 40 -tc 10+0.1 -concurrency 2 -pgn games.pgn [-dir DIR]
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "elo.h"
#include "engines.h"
#include "oracle.h"
#include "record.h"

namespace {

struct Options {
    std::vector<EngineSpec> engines;
    int games = 2;
    long baseMs = 10000, incrementMs = 100;
    int concurrency = 1;
    int maxPlies = 400;
    std::string pgn, dir, oracle = "/usr/games/fairy-stockfish", variant = "crazyhouse";
};

struct GameResult {
    std::string result;       // "1-0", "0-1", "1/2-1/2"
    std::string termination;  // what ended the game
    int faultyEngine = -1;    // which engine played an illegal move, crashed or hung
    std::vector<std::string> moves, san;
    std::string white, black;
};

void usage() {
    std::fprintf(stderr,
                 "usage: qbmatch -engine name=N cmd=\"PATH ARGS\" proto=xboard|uci -engine ... [-games N]\n"
                 "               [-tc SECONDS+INC] [-concurrency N] [-maxplies N] [-pgn FILE] [-dir DIR]\n"
                 "               [-oracle PATH] [-variant crazyhouse]\n");
    std::exit(2);
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "-engine") {
            EngineSpec e;
            e.protocol = "xboard";
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                std::string kv = argv[++i];
                size_t eq = kv.find('=');
                if (eq == std::string::npos) usage();
                std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
                if (key == "name") e.name = value;
                else if (key == "proto") e.protocol = value;
                else if (key == "cmd") {
                    std::istringstream words(value);
                    for (std::string w; words >> w;) e.command.push_back(w);
                } else usage();
            }
            if (e.command.empty()) usage();
            if (e.name.empty()) e.name = e.command[0];
            o.engines.push_back(e);
        } else if (a == "-games") o.games = std::atoi(next().c_str());
        else if (a == "-tc") {
            std::string tc = next();
            size_t plus = tc.find('+');
            o.baseMs = long(std::atof(tc.substr(0, plus).c_str()) * 1000);
            o.incrementMs = plus == std::string::npos ? 0 : long(std::atof(tc.substr(plus + 1).c_str()) * 1000);
        } else if (a == "-concurrency") o.concurrency = std::max(1, std::atoi(next().c_str()));
        else if (a == "-maxplies") o.maxPlies = std::atoi(next().c_str());
        else if (a == "-pgn") o.pgn = next();
        else if (a == "-dir") o.dir = next();
        else if (a == "-oracle") o.oracle = next();
        else if (a == "-variant") o.variant = next();
        else usage();
    }
    return o.engines.size() == 2 && o.games > 0;
}

// Plays one game; engine `first` has White.
GameResult playGame(const Options& o, int first, const std::string& dir) {
    GameResult g;
    const EngineSpec& whiteSpec = o.engines[first];
    const EngineSpec& blackSpec = o.engines[1 - first];
    g.white = whiteSpec.name;
    g.black = blackSpec.name;
    RulesOracle rules;
    if (!rules.start(o.oracle, o.variant)) {
        g.result = "*";
        g.termination = "rules oracle did not start";
        return g;
    }
    std::unique_ptr<Player> players[2] = {makePlayer(whiteSpec), makePlayer(blackSpec)};
    for (int c = 0; c < 2; c++) {
        std::string own = dir + (c == 0 ? "/white" : "/black");
        mkdir(own.c_str(), 0755);
        if (!players[c]->start(own, o.variant, o.baseMs, o.incrementMs)) {
            g.result = c == 0 ? "0-1" : "1-0";
            g.termination = players[c]->name() + " did not start" +
                            (players[c]->startError().empty() ? "" : ": " + players[c]->startError());
            g.faultyEngine = c == 0 ? first : 1 - first;
            return g;
        }
    }
    long clocks[2] = {o.baseMs, o.baseMs};
    std::map<std::string, int> seen;
    std::vector<Examination> positions;  // before each move, and after the last one examined
    for (int ply = 0;; ply++) {
        int side = ply % 2;
        positions.emplace_back();
        if (!rules.examine(g.moves, positions.back())) {
            g.result = "*";
            g.termination = "rules oracle failed";
            positions.pop_back();
            break;
        }
        const std::set<std::string>& legal = positions.back().legal;
        bool inCheck = positions.back().inCheck;
        std::string fen = fenWithoutCounters(positions.back().fen);
        if (legal.empty()) {
            g.result = inCheck ? (side == 0 ? "0-1" : "1-0") : "1/2-1/2";
            g.termination = inCheck ? "checkmate" : "stalemate";
            break;
        }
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
        Clock clock{clocks[side], clocks[1 - side], o.incrementMs, side == 0};
        std::string move;
        long long started = nowMs();
        // A generous margin past the clock tells a hang from a slow move.
        bool moved = players[side]->requestMove(g.moves, clock, clocks[side] + 5000, move);
        long spent = long(nowMs() - started);
        const std::string& mover = players[side]->name();
        if (!moved) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " " + players[side]->failure;
            if (players[side]->failure != "resigns") g.faultyEngine = side == 0 ? first : 1 - first;
            break;
        }
        if (!legal.count(move)) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " played the illegal move " + move;
            g.faultyEngine = side == 0 ? first : 1 - first;
            break;
        }
        g.moves.push_back(move);
        clocks[side] -= spent;
        if (clocks[side] < 0) {
            g.result = side == 0 ? "0-1" : "1-0";
            g.termination = mover + " lost on time";
            break;
        }
        clocks[side] += o.incrementMs;
    }
    for (auto& p : players) p->finish();
    // SAN needs the position after each move as well (for its check and mate marks).
    if (positions.size() == g.moves.size()) {
        positions.emplace_back();
        if (!rules.examine(g.moves, positions.back())) positions.pop_back();
    }
    for (size_t i = 0; i < g.moves.size(); i++) {
        if (i + 1 >= positions.size()) {
            g.san.push_back(g.moves[i]);
            continue;
        }
        const Examination &before = positions[i], &after = positions[i + 1];
        g.san.push_back(sanFromFen(g.moves[i], before, after.inCheck, after.inCheck && after.legal.empty()));
    }
    rules.finish();
    return g;
}

std::string pgnOf(const GameResult& g, int round, const Options& o) {
    std::ostringstream out;
    out << "[Event \"qbmatch\"]\n[Site \"" << siteName() << "\"]\n[Date \"" << pgnDate() << "\"]\n[Round \"" << round
        << "\"]\n[White \"" << g.white << "\"]\n[Black \"" << g.black
        << "\"]\n[Result \"" << g.result << "\"]\n[Variant \"" << o.variant << "\"]\n[TimeControl \""
        << o.baseMs / 1000.0 << "+" << o.incrementMs / 1000.0 << "\"]\n[Termination \"" << g.termination
        << "\"]\n\n";
    for (size_t i = 0; i < g.moves.size(); i++) {
        if (i % 2 == 0) out << i / 2 + 1 << ". ";
        out << (i < g.san.size() ? g.san[i] : g.moves[i]) << " ";
    }
    out << g.result << "\n\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) usage();
    for (const EngineSpec& e : o.engines) {
        std::string why;
        if (resolveProgram(e.command[0], why).empty()) {
            std::fprintf(stderr, "qbmatch: engine %s cannot be started: %s: %s\n", e.name.c_str(),
                         e.command[0].c_str(), why.c_str());
            return 2;
        }
    }
    if (!prepareRunFolder(o.dir, "qbmatch")) {
        std::fprintf(stderr, "qbmatch: cannot make the folder %s\n", o.dir.empty() ? "in /tmp" : o.dir.c_str());
        return 2;
    }
    std::printf("engines run in %s\n", o.dir.c_str());
    std::vector<GameResult> results(size_t(o.games));
    std::atomic<int> nextGame{0};
    std::mutex printing;
    auto worker = [&]() {
        for (int n; (n = nextGame++) < o.games;) {
            std::string dir = o.dir + "/game" + std::to_string(n + 1);
            mkdir(dir.c_str(), 0755);
            results[size_t(n)] = playGame(o, n % 2, dir);
            std::lock_guard<std::mutex> lock(printing);
            const GameResult& g = results[size_t(n)];
            std::printf("game %d: %s - %s %s (%s, %zu plies)\n", n + 1, g.white.c_str(), g.black.c_str(),
                        g.result.c_str(), g.termination.c_str(), g.moves.size());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < o.concurrency; t++) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    if (!o.pgn.empty()) {
        FILE* f = std::fopen(o.pgn.c_str(), "w");
        if (f) {
            for (size_t i = 0; i < results.size(); i++) std::fputs(pgnOf(results[i], int(i + 1), o).c_str(), f);
            std::fclose(f);
        }
    }
    // Score from the first engine's point of view.
    int wins = 0, losses = 0, draws = 0, unfinished = 0;
    int faults[2] = {0, 0};
    std::map<std::string, int> terminations;
    for (const GameResult& g : results) {
        bool firstIsWhite = g.white == o.engines[0].name;
        if (g.result == "1/2-1/2") draws++;
        else if (g.result == "1-0") (firstIsWhite ? wins : losses)++;
        else if (g.result == "0-1") (firstIsWhite ? losses : wins)++;
        else unfinished++;
        if (g.faultyEngine >= 0) faults[g.faultyEngine]++;
        std::string reason = g.termination;
        for (const EngineSpec& e : o.engines)
            if (reason.rfind(e.name + " ", 0) == 0) reason = "(engine) " + reason.substr(e.name.size() + 1);
        terminations[reason]++;
    }
    int n = wins + losses + draws;
    std::printf("\n%s vs %s: +%d -%d =%d", o.engines[0].name.c_str(), o.engines[1].name.c_str(), wins, losses, draws);
    if (n > 0) {
        EloEstimate elo = estimateElo(wins + 0.5 * draws, n);
        std::printf("  score %.1f%%  %s", 100 * elo.score, eloText(elo).c_str());
    }
    std::printf("\n");
    for (const auto& t : terminations) std::printf("  %3d x %s\n", t.second, t.first.c_str());
    for (int e = 0; e < 2; e++)
        std::printf("%s: %d games lost by an illegal move, crash or hang\n", o.engines[e].name.c_str(), faults[e]);
    std::printf("unfinished games: %d\n", unfinished);
    return faults[0] || faults[1] || unfinished ? 1 : 0;
}
