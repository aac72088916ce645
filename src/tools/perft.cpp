#include "tools/perft.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/clock.h"
#include "board/fen.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/startup.h"
#include "engine/engine.h"
#include "movegen/generators.h"
#include "movegen/legal.h"

// Every pseudo-legal move of the side to move; the order does not matter here.
static int pseudoLegalMoves(Board& b, Move* list) {
    int n = generateCaptures(b, list);
    n += generateQuietMoves(b, list + n);
    n += generateUnderpromotions(b, list + n);
    return n;
}

static bool legalByMaking(Board& b, Move m) {
    b.makeMove(m);
    bool legal = b.inCheck(b.opponent()) == 0;
    b.unmakeMove();
    return legal;
}

// The number of legal moves among the pseudo-legal list. Outside check a move can only be
// illegal by walking the king into an attack, by taking a pinned piece off its line, or by
// an en-passant capture that uncovers the king; only the last is decided by making it.
static int countLegal(Board& b, const Move* list, int n) {
    const int c = b.sideToMove(), o = 1 - c;
    const int k = b.kingSquare[c];
    int legal = 0;
    if (b.inCheck(c)) {
        for (int i = 0; i < n; i++) legal += legalByMaking(b, list[i]);
        return legal;
    }
    const Bitboard occupied = b.occupied(), own = b.colorBB[c], enemy = b.colorBB[o];
    const Bitboard straight = enemy & (b.pieceBB[ROOK] | b.pieceBB[QUEEN]);
    const Bitboard diagonal = enemy & (b.pieceBB[BISHOP] | b.pieceBB[QUEEN]);
    Bitboard snipers = ((fileAttacks[k][0] | rankAttacks[k][0]) & straight) |
                       ((a1h8Attacks[k][0] | a8h1Attacks[k][0]) & diagonal);
    Bitboard pinned = 0;
    Bitboard pinLine[64];
    while (snipers) {
        int s = popLowest(snipers);
        Bitboard between = rayTo[k][s] & ~(1ULL << s) & occupied;
        if (between && !(between & (between - 1)) && (between & own)) {
            pinned |= between;
            pinLine[lowestSquare(between)] = rayTo[k][s];
        }
    }
    for (int i = 0; i < n; i++) {
        const Move m = list[i];
        const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m);
        if (from == DROP_FROM) legal++;
        else if (piece == KING) legal += to == from + 16 || to == from - 16 || b.attackCount[o][to] == 0;
        else if (piece == PAWN && to == b.enPassant) legal += legalByMaking(b, m);
        else if ((pinned >> from) & 1) legal += (pinLine[from] >> to) & 1;
        else legal++;
    }
    return legal;
}

uint64_t perft(Board& b, int depth) {
    if (depth <= 0) return 1;
    Move list[MOVE_LIST_SIZE];
    const int n = pseudoLegalMoves(b, list);
    if (depth == 1) return uint64_t(countLegal(b, list, n));
    uint64_t total = 0;
    for (int i = 0; i < n; i++) {
        b.makeMove(list[i]);
        if (b.inCheck(b.opponent()) == 0) total += perft(b, depth - 1);
        b.unmakeMove();
    }
    return total;
}

// Reads the whole text as a number from 0 to limit, or gives -1.
static int parseDepth(const char* text, int limit) {
    errno = 0;
    char* end;
    long n = std::strtol(text, &end, 10);
    if (end == text || *end || errno || n < 0 || n > limit) return -1;
    return int(n);
}

int runPerft(Engine& e, int argc, char** argv) {
    startUp();
    if (argc < 3) {
        std::fprintf(stderr, "usage: quillbrae perft <depth> [<fen>] [bughouse]\n");
        return 1;
    }
    // The FEN may come as one argument or as several words; "bughouse" may follow it.
    int last = argc;
    bool bughouse = false;
    if (last > 3 && std::strcmp(argv[last - 1], "bughouse") == 0) {
        bughouse = true;
        last--;
    }
    std::string fen;
    for (int i = 3; i < last; i++) {
        if (!fen.empty()) fen += ' ';
        fen += argv[i];
    }
    Board& b = e.board;
    if (bughouse) b.setVariant(Variant::BUGHOUSE);
    if (!fen.empty() && setupFromFen(b, fen.c_str()) != 0) {
        std::fprintf(stderr, "perft: malformed FEN: %s\n", fen.c_str());
        return 1;
    }
    const int depth = parseDepth(argv[2], b.historyRoom());
    if (depth < 0) {
        std::fprintf(stderr, "perft: malformed depth: %s (a whole number from 0 to %d)\n", argv[2],
                     b.historyRoom());
        return 1;
    }

    const double start = clockMs();
    uint64_t total = 0;
    if (depth == 0) {
        total = 1;
    } else {
        Move list[MOVE_LIST_SIZE];
        const int n = generateLegalMoves(b, list);
        for (int i = 0; i < n; i++) {
            b.makeMove(list[i]);
            uint64_t count = perft(b, depth - 1);
            b.unmakeMove();
            total += count;
            outputFormat("%s: %llu\n", moveText(list[i]).c_str(), static_cast<unsigned long long>(count));
        }
    }
    outputFormat("Nodes: %llu\n", static_cast<unsigned long long>(total));
    outputFormat("Time: %lld ms\n", static_cast<long long>(clockMs() - start));
    return 0;
}
