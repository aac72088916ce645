/*
 * Turns game records into tuning data by replaying them and writing out some of the quiet
 * positions met on the way. The text is first split into games with their tags and move words;
 * each move is then parsed on the current board, the position before it is tested and perhaps
 * written, and only then is the move made. Bughouse games are replayed on two boards at once,
 * because a capture on one changes a hand on the other. Sampling counts run on through all games
 * of a text.
 */
#include "sample.h"

#include <cctype>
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
    // For [Result "1-0"] the quotes are at 8 and 12, so three characters from index 9 are taken. A
    // lone quote is found by both searches, which makes close equal to open and the value empty.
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
        // Text before the first tag belongs to no game.
        if (games.empty()) continue;
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            // Set for result words as well, so that a game without moves is still closed by its
            // result and the next tag opens a new one.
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
    // A move onto an occupied square or a promotion changes the material at once, so the
    // position's result would not reflect a settled balance. Drops are exempt from this test.
    if (!isDrop(next) && (b.square[moveTo(next)] != EMPTY || movePromotion(next))) return false;
    Move list[MOVE_LIST_SIZE];
    generateCaptures(b, list);
    // Starting from 0 lets a position without a winning capture count as quiet.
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
        // One board serves all games, so it is cleared and given its variant before a start
        // position is set up on it.
        board->reset();
        board->setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
        if (!g.fen.empty() && setupFromFen(*board, g.fen.c_str()) != 0) continue;
        for (size_t ply = 0; ply < g.moves.size() && board->historyRoom() > 0; ply++) {
            const Move m = parseMove(*board, g.moves[ply].c_str());
            // After a word that is no move the rest of the game cannot be followed; positions
            // already written from it stay.
            if (!isMove(m)) break;
            // The order of the tests matters: seen grows only for quiet positions past the skipped
            // plies. With every at 3, the 1st, 4th and 7th of those are taken.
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

namespace {

struct BughouseGame {
    std::string resultA, resultB;
    // Each move with its board (0 for A) in the order played.
    std::vector<std::pair<int, std::string>> moves;
};

// A number that a result tag gives White, or -1 for none.
double whiteResult(const std::string& r) { return r == "1-0" ? 1 : r == "0-1" ? 0 : r == "1/2-1/2" ? 0.5 : -1; }

std::vector<BughouseGame> readBughouseGames(const std::string& text) {
    std::vector<BughouseGame> games;
    std::istringstream lines(text);
    bool inMoves = false;
    // The board named by the last move number, or -1 while no move is expected.
    int board = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[", 0) == 0) {
            if (games.empty() || inMoves) games.emplace_back();
            inMoves = false;
            if (line.rfind("[Result ", 0) == 0) games.back().resultA = tagValue(line);
            if (line.rfind("[ResultB ", 0) == 0) games.back().resultB = tagValue(line);
            continue;
        }
        if (games.empty()) continue;
        // Comments and clocks in braces go first, then "12A." names the board of the move after it.
        std::string bare;
        int depth = 0;
        for (char ch : line) {
            if (ch == '{') depth++;
            // Standing between the two depth changes, this test drops both braces along with what
            // they enclose: "12A. {30} e4" keeps only "12A." and "e4". Counting the depth handles
            // nested braces.
            if (depth == 0) bare += ch;
            if (ch == '}' && depth > 0) depth--;
        }
        std::istringstream words(bare);
        for (std::string w; words >> w;) {
            inMoves = true;
            if (w.size() >= 3 && w.back() == '.' && std::isdigit((unsigned char)w[0])) {
                // The character before the period names the board: "12A." and "12a." give 0, "7B."
                // gives 1, and a plain "12." gives -1, so that the word after it is not taken as a
                // move.
                const char letter = w[w.size() - 2];
                board = letter == 'A' || letter == 'a' ? 0 : letter == 'B' || letter == 'b' ? 1 : -1;
            } else if (board >= 0) {
                games.back().moves.emplace_back(board, w);
                // One number announces one move. Further words, such as a final result, are
                // dropped until the next number.
                board = -1;
            }
        }
    }
    return games;
}

}  // namespace

long sampleBpgn(const std::string& text, const SampleOptions& options, FILE* out) {
    initTuneTables();
    std::unique_ptr<Board> boards[2] = {std::unique_ptr<Board>(new Board()), std::unique_ptr<Board>(new Board())};
    long written = 0, seen = 0;
    for (const BughouseGame& g : readBughouseGames(text)) {
        const double results[2] = {whiteResult(g.resultA), whiteResult(g.resultB)};
        for (auto& b : boards) {
            b->reset();
            b->setVariant(Variant::BUGHOUSE);
        }
        // A board whose result is unknown, at -1 in results, is left out from the start.
        bool playing[2] = {results[0] >= 0, results[1] >= 0};
        Bitboard promoted[2] = {0, 0};  // the squares of promoted pieces, which the boards do not keep
        for (const auto& [n, san] : g.moves) {
            Board& b = *boards[n];
            if (!playing[n] || b.historyRoom() <= 0) continue;
            const Move m = parseMove(b, san.c_str());
            if (!isMove(m)) {
                playing[n] = false;  // the rest of this board cannot be followed
                continue;
            }
            // The ply is that of this board alone, while seen is shared by both boards.
            if (b.ply() >= options.skipPlies && quiet(b, m) && seen++ % options.every == 0) {
                TunePosition p;
                p.fen = boardToFen(b);
                p.bughouse = true;
                p.result = results[n];
                std::fprintf(out, "%s\n", positionLine(p).c_str());
                written++;
            }
            // Taken before makeMove(), which passes the turn to the other side.
            const int mover = b.sideToMove();
            const Bitboard from = isDrop(m) ? 0 : Bitboard(1) << moveFrom(m), to = Bitboard(1) << moveTo(m);
            // Both flags must be read before the mask is updated below, or the marks on these
            // squares would be lost.
            const bool promotedTaken = (promoted[n] & to) != 0, promotedMoves = (promoted[n] & from) != 0;
            b.makeMove(m);
            // The captured piece goes to the mover's partner, who plays the other colour there; a
            // promoted one goes as a pawn.
            const int captured = b.history[b.ply() - 1].captured;
            if (captured != EMPTY && !isDrop(m))
                boards[1 - n]->addToHand(otherColor(mover), promotedTaken ? PAWN : captured, true);
            // Both squares are cleared first, then the target is marked again if a promoted piece
            // now stands there. A promoted queen going from e8 to e5 thus moves its mark along,
            // while an ordinary piece that captures it on e5 leaves no mark.
            promoted[n] &= ~(from | to);
            if (movePromotion(m) || promotedMoves) promoted[n] |= to;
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
        // The size test keeps the subtraction from wrapping on short names.
        const bool bughouse = f.size() > 5 && f.compare(f.size() - 5, 5, ".bpgn") == 0;
        total += bughouse ? sampleBpgn(text.str(), options, stdout) : samplePgn(text.str(), options, stdout);
    }
    // The count goes to standard error, as standard output carries the data lines.
    std::fprintf(stderr, "%ld positions\n", total);
    return 0;
}
