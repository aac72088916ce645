#include "sample.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"
#include "movegen/readmove.h"
#include "positions.h"
#include "tunesetup.h"

namespace {

struct Game {
    std::string result, variant = "crazyhouse", fen;  // fen: the start when not the usual one
    std::vector<std::string> moves;
};

// The value of a tag line such as [Result "1-0"].
std::string tagValue(const std::string& line) {
    size_t open = line.find('"'), close = line.rfind('"');
    return open == std::string::npos || close <= open ? "" : line.substr(open + 1, close - open - 1);
}

std::vector<Game> readGames(const std::string& text) {
    std::vector<Game> games;
    std::istringstream lines(text);
    std::string line;
    bool inMoves = false;
    while (std::getline(lines, line)) {
        if (line.rfind("[", 0) == 0) {
            // The first tag after a game's moves starts the next game.
            if (games.empty() || inMoves) games.emplace_back();
            inMoves = false;
            if (line.rfind("[Result ", 0) == 0) games.back().result = tagValue(line);
            if (line.rfind("[Variant ", 0) == 0) games.back().variant = tagValue(line);
            if (line.rfind("[FEN ", 0) == 0) games.back().fen = tagValue(line);
            continue;
        }
        if (games.empty()) continue;
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            inMoves = true;
            if (w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*") continue;
            if (w.back() == '.') continue;  // a move number
            games.back().moves.push_back(w);
        }
    }
    return games;
}

// Not in check, no capture that wins material, and the game's next move no capture either.
bool quiet(Board& b, Move next) {
    if (b.inCheck(b.sideToMove())) return false;
    if (!isDrop(next) && (b.square[moveTo(next)] != EMPTY || movePromotion(next))) return false;
    Move list[MOVE_LIST_SIZE];
    generateCaptures(b, list);
    int bestGain = 0;
    orderCaptures(b, list, bestGain);
    return bestGain <= 0;
}

}  // namespace

long samplePgn(const std::string& text, const SampleOptions& options, FILE* out) {
    initTuneTables();
    std::unique_ptr<Board> board(new Board());
    long written = 0, seen = 0;
    for (const Game& g : readGames(text)) {
        double result;
        if (g.result == "1-0") result = 1;
        else if (g.result == "0-1") result = 0;
        else if (g.result == "1/2-1/2") result = 0.5;
        else continue;
        const bool bughouse = g.variant == "bughouse";
        board->reset();
        board->setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
        if (!g.fen.empty() && setupFromFen(*board, g.fen.c_str()) != 0) continue;
        for (size_t ply = 0; ply < g.moves.size() && board->historyRoom() > 0; ply++) {
            const Move m = parseMove(*board, g.moves[ply].c_str());
            if (!isMove(m)) break;
            if (int(ply) >= options.skipPlies && quiet(*board, m) && seen++ % options.every == 0) {
                TunePosition p;
                p.fen = boardToFen(*board);
                p.bughouse = bughouse;
                p.result = result;
                std::fprintf(out, "%s\n", positionLine(p).c_str());
                written++;
            }
            board->makeMove(m);
        }
    }
    return written;
}

int runSample(int argc, char** argv) {
    SampleOptions options;
    std::vector<std::string> files;
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        if ((a == "-skip" || a == "-every") && i + 1 < argc) {
            int v = std::atoi(argv[++i]);
            if (a == "-skip") options.skipPlies = std::max(0, v);
            else options.every = std::max(1, v);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: qbtune sample [-skip N] [-every N] FILE.pgn...\n");
        return 2;
    }
    long total = 0;
    for (const std::string& f : files) {
        std::ifstream in(f);
        if (!in) {
            std::fprintf(stderr, "qbtune: cannot read %s\n", f.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        total += samplePgn(text.str(), options, stdout);
    }
    std::fprintf(stderr, "%ld positions\n", total);
    return 0;
}
