// The move generator against an independent engine: fairy-stockfish must agree on the root
// moves and the perft counts of every position to depth 3. The positions are hand-made
// corner cases plus positions reached by random play with fixed seeds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "tools/perft.h"
#include "support.h"

typedef std::map<std::string, uint64_t> Divide;

static std::string findFairy() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("FAIRY_STOCKFISH")) candidates.push_back(env);
    if (const char* path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        for (std::string dir; std::getline(dirs, dir, ':');) candidates.push_back(dir + "/fairy-stockfish");
    }
    candidates.push_back("/usr/games/fairy-stockfish");
    for (const auto& c : candidates)
        if (access(c.c_str(), X_OK) == 0) return c;
    return "";
}

// Our divide at the given depth, in the peer's notation (promotion letters in lower case).
static Divide ourDivide(Board& b, int depth) {
    Divide d;
    Move list[MOVE_LIST_SIZE];
    int n = generateLegalMoves(b, list);
    for (int i = 0; i < n; i++) {
        std::string text = moveText(list[i]);
        if (movePromotion(list[i])) text.back() = char(text.back() - 'A' + 'a');
        b.makeMove(list[i]);
        d[text] = perft(b, depth - 1);
        b.unmakeMove();
    }
    return d;
}

// Runs every position through the peer in one process; one divide per "go perft".
static std::vector<Divide> fairyDivides(const std::string& fairy, const std::vector<std::string>& fens,
                                        const std::vector<int>& depths) {
    char path[] = "/tmp/qb-fairy-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    {
        std::ofstream commands(path);
        commands << "uci\nsetoption name UCI_Variant value crazyhouse\n";
        for (const auto& fen : fens) {
            commands << "position fen " << fen << "\n";
            for (int depth : depths) commands << "go perft " << depth << "\n";
        }
        commands << "quit\n";
    }
    std::vector<Divide> result;
    std::string command = "'" + fairy + "' < " + path;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_TRUE(pipe);
    if (!pipe) return result;
    char line[512];
    Divide current;
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        if (s.compare(0, 15, "Nodes searched:") == 0) {
            result.push_back(current);
            current.clear();
            continue;
        }
        size_t colon = s.find(": ");
        if (colon == std::string::npos || colon > 6 || s.compare(0, 6, "option") == 0) continue;
        current[s.substr(0, colon)] = std::strtoull(s.c_str() + colon + 2, nullptr, 10);
    }
    pclose(pipe);
    std::remove(path);
    return result;
}

static const char* const handMade[] = {
    // En passant: plain, pinned along the rank, and as the answer to a pawn check.
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR[] w KQkq f6 0 3",
    "8/8/8/K2pP2r/8/8/8/7k[] w - d6 0 1",
    "4k3/8/8/3Pp3/3K4/8/8/8[] w - e6 0 2",
    // Castling with attacked squares on the king's path and beside it.
    "1r2k2r/8/8/8/2b5/8/8/R3K2R[Nn] w KQk - 0 1",
    "r3k2r/8/4N3/8/8/8/8/R3K2R[Pp] b KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R[] w KQkq - 0 1",
    // Promotions with and without capture, for both colours.
    "r1n1k3/1P6/8/8/8/8/6p1/4K2R[] w K - 0 1",
    "r1n1k3/1P6/8/8/8/8/6p1/4K2R[] b K - 0 1",
    // Promoted pieces captured: they return to hand as pawns.
    "4k3/3Q~4/8/8/8/8/8/4K3[] b - - 0 1",
    "4k3/8/8/8/8/8/4K3/R5n~1[p] w - - 0 1",
    // Checks that drops can block, and one they cannot.
    "4k3/8/8/8/8/8/6PP/r6K[NBnb] w - - 0 1",
    "4k3/8/8/8/8/8/8/r3K3[QP] w - - 0 1",
    "4k3/8/8/8/8/8/5nPP/6RK[Q] w - - 0 1",
    // Pins.
    "4k3/4r3/8/8/8/8/4N3/4K3[Pp] w - - 0 1",
    "4k3/8/8/b7/8/8/3P4/4K3[n] w - - 0 1",
    // Double check.
    "4k3/8/8/8/1b6/8/4r3/4K3[QRBNP] w - - 0 1",
    // Busy middle games with full hands.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[QRBNPqrbnp] w KQkq - 0 1",
};

static std::vector<std::string> randomPositions(int count) {
    std::vector<std::string> fens;
    for (int seed = 1; fens.size() < size_t(count); seed++) {
        TestBoard b;
        std::mt19937 random{unsigned(seed)};
        int plies = 6 + int(random() % 60);
        bool ended = false;
        for (int i = 0; i < plies && !ended; i++) {
            Move list[MOVE_LIST_SIZE];
            int n = generateLegalMoves(*b, list);
            if (n == 0) ended = true;
            else b->makeMove(list[random() % n]);
        }
        Move list[MOVE_LIST_SIZE];
        if (!ended && generateLegalMoves(*b, list) > 0) fens.push_back(boardToFen(*b));
    }
    return fens;
}

TEST(FairyDifferential, RootMovesAndPerftAgree) {
    const std::string fairy = findFairy();
    ASSERT_FALSE(fairy.empty()) << "fairy-stockfish not found (set FAIRY_STOCKFISH or install the Debian "
                                   "package fairy-stockfish; .ci/run installs it)";
    std::vector<std::string> fens(std::begin(handMade), std::end(handMade));
    for (const auto& fen : randomPositions(30)) fens.push_back(fen);
    const std::vector<int> depths = {1, 2, 3};
    const std::vector<Divide> theirs = fairyDivides(fairy, fens, depths);
    ASSERT_EQ(theirs.size(), fens.size() * depths.size()) << "unexpected output from " << fairy;
    for (size_t i = 0; i < fens.size(); i++) {
        TestBoard b(fens[i].c_str());
        for (size_t j = 0; j < depths.size(); j++) {
            Divide ours = ourDivide(*b, depths[j]);
            const Divide& other = theirs[i * depths.size() + j];
            if (ours == other) continue;
            std::ostringstream diff;
            for (const auto& [move, count] : ours) {
                auto it = other.find(move);
                if (it == other.end()) diff << " " << move << " only ours;";
                else if (it->second != count) diff << " " << move << " " << count << " vs " << it->second << ";";
            }
            for (const auto& [move, count] : other)
                if (!ours.count(move)) diff << " " << move << " only theirs;";
            ADD_FAILURE() << fens[i] << " depth " << depths[j] << ":" << diff.str();
        }
    }
}
