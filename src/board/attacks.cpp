/*
 * Fills the global lookup tables that the board code uses to find attacks without walking the
 * board. Step tables for kings, knights and pawns come from fixed offsets, while the sliding
 * tables are built by walking each line once for every possible occupancy byte. A lookup then
 * needs just the square and the eight occupancy bits of its line. The tables hold nothing useful
 * until initAttackTables has run, and its sections build on one another, starting with squareBit.
 */
#include "board/attacks.h"

Bitboard squareBit[65];
Bitboard knightAttacks[64];
Bitboard kingAttacks[64];
Bitboard orthogonalSteps[64];
Bitboard diagonalSteps[64];
Bitboard pawnAttacks[2][64];
Bitboard fileAttacks[64][256];
Bitboard rankAttacks[64][256];
Bitboard a1h8Attacks[64][256];
Bitboard a8h1Attacks[64][256];
Bitboard rayTo[64][64];
Bitboard rayBeyond[64][64];
int lineType[64][64];
Bitboard kingZone[64][2];

static bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

static Bitboard stepsFrom(int sq, const int (*offsets)[2], int count) {
    Bitboard b = 0;
    for (int i = 0; i < count; i++) {
        int f = fileOf(sq) + offsets[i][0], r = rankOf(sq) + offsets[i][1];
        // Offsets are applied to file and rank separately, so a step over the edge is dropped
        // instead of wrapping to another file.
        if (onBoard(f, r)) b |= squareBit[makeSquare(f, r)];
    }
    return b;
}

// Walks from sq in direction (df, dr), including each square, stopping after a blocker.
// blocked(i) tells whether the i-th square of the walk's line is occupied.
template <typename Blocked>
static Bitboard walk(int sq, int df, int dr, Blocked blocked) {
    Bitboard b = 0;
    int f = fileOf(sq) + df, r = rankOf(sq) + dr;
    while (onBoard(f, r)) {
        int s = makeSquare(f, r);
        // The square is added before the blocker test, so the first occupied square counts as
        // attacked, whichever colour stands there.
        b |= squareBit[s];
        if (blocked(s)) break;
        f += df;
        r += dr;
    }
    return b;
}

// Position of square s within the occupancy byte of its diagonal (0 at its lowest rank).
static int diagonalBit(const std::array<int, 64>& index, const std::array<int, 64>& shift, int s) {
    return index[s] - shift[s];
}

void initAttackTables() {
    for (int n = 0; n < 64; n++) squareBit[n] = 1ULL << n;
    // The extra entry gives index 64 an empty set; shifting a 64-bit value by 64 would be
    // undefined.
    squareBit[64] = 0;

    static const int kingOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    static const int orthogonalOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static const int diagonalOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static const int knightOffsets[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};

    for (int s = 0; s < 64; s++) {
        pawnAttacks[WHITE][s] = 0;
        pawnAttacks[BLACK][s] = 0;
        // Squares are numbered file * 8 + rank, so +9 is one file right and one rank up, and -7
        // one file left and one rank up. A white pawn on e4 (35) attacks f5 (44) and d5 (28). The
        // extra range tests matter for s = 55, where s + 9 is 64, and for s = 8, where s - 9 is
        // -1.
        if (fileOf(s) < 7 && s + 9 <= 63) pawnAttacks[WHITE][s] |= squareBit[s + 9];
        if (fileOf(s) > 0) pawnAttacks[WHITE][s] |= squareBit[s - 7];
        if (fileOf(s) < 7) pawnAttacks[BLACK][s] |= squareBit[s + 7];
        if (fileOf(s) > 0 && s >= 9) pawnAttacks[BLACK][s] |= squareBit[s - 9];
        diagonalSteps[s] = stepsFrom(s, diagonalOffsets, 4);
        orthogonalSteps[s] = stepsFrom(s, orthogonalOffsets, 4);
        kingAttacks[s] = stepsFrom(s, kingOffsets, 8);
        knightAttacks[s] = stepsFrom(s, knightOffsets, 8);
    }

    for (int s = 0; s < 64; s++) {
        for (int o = 0; o < 256; o++) {
            // Bit n of o stands for the n-th square of the line. For a rook on a1 and o = 9 (bits
            // 0 and 3), the walk yields a2, a3 and a4. The bit of s itself has no effect, since
            // the walk starts one square further on.
            auto fileBlocked = [o](int t) { return (o >> rankOf(t)) & 1; };
            auto rankBlocked = [o](int t) { return (o >> fileOf(t)) & 1; };
            // A diagonal may be shorter than eight squares. The walk stops at the board edge, so
            // surplus bits of o don't change the result.
            auto a1h8Blocked = [o](int t) { return (o >> diagonalBit(a1h8Index, a1h8Shift, t)) & 1; };
            auto a8h1Blocked = [o](int t) { return (o >> diagonalBit(a8h1Index, a8h1Shift, t)) & 1; };
            fileAttacks[s][o] = walk(s, 0, 1, fileBlocked) | walk(s, 0, -1, fileBlocked);
            rankAttacks[s][o] = walk(s, 1, 0, rankBlocked) | walk(s, -1, 0, rankBlocked);
            a1h8Attacks[s][o] = walk(s, 1, 1, a1h8Blocked) | walk(s, -1, -1, a1h8Blocked);
            a8h1Attacks[s][o] = walk(s, -1, 1, a8h1Blocked) | walk(s, 1, -1, a8h1Blocked);
        }
    }

    auto never = [](int) { return false; };
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            rayTo[a][b] = 0;
            rayBeyond[a][b] = 0;
            lineType[a][b] = 0;
            // With a equal to b the direction would be (0, 0) and the walk for rayBeyond would
            // never end.
            if (a == b) continue;
            int df = fileOf(b) - fileOf(a), dr = rankOf(b) - rankOf(a);
            bool straight = df == 0 || dr == 0;
            bool diagonal = df == dr || df == -dr;
            if (straight || diagonal) {
                int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
                // Needs no edge test, because b is known to lie in this direction. From a1 to a4,
                // rayTo gets a2, a3 and a4, and rayBeyond gets a5 to a8.
                for (int f = fileOf(a) + sf, r = rankOf(a) + sr;; f += sf, r += sr) {
                    rayTo[a][b] |= squareBit[makeSquare(f, r)];
                    if (makeSquare(f, r) == b) break;
                }
                rayBeyond[a][b] = walk(b, sf, sr, never);
                lineType[a][b] = straight ? ROOK : BISHOP;
            } else if (knightAttacks[a] & squareBit[b]) {
                // A knight's jump has no squares between, so the ray is the target alone and
                // lineType stays 0.
                rayTo[a][b] = squareBit[b];
            }
        }
    }

    // Joins the king's neighbours with those of the adjacent square number, +1 for White and -1
    // for Black. For a white king on e1 this adds e1 itself and d3, e3 and f3.
    for (int s = 0; s < 64; s++) {
        kingZone[s][WHITE] = kingAttacks[s];
        if (s + 1 <= 63) kingZone[s][WHITE] |= kingAttacks[s + 1];
        kingZone[s][BLACK] = kingAttacks[s];
        if (s >= 1) kingZone[s][BLACK] |= kingAttacks[s - 1];
    }
}
