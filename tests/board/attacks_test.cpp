/*
 * Checks the square numbering, the packed move word and the precomputed attack tables, mostly
 * against hand-written squares. Squares are numbered file by file, so a1 is 0, a8 is 7 and b1 is
 * 8; the expected numbers make sense only with that in mind. Tests that read the attack tables
 * directly build them first, while the others set up a board from a FEN. The widest check compares
 * the sliding lookups with a walk over the squares.
 */
#include <algorithm>

#include "support.h"

static Bitboard bits(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= 1ULL << makeSquare(n[0] - 'a', n[1] - '1');
    return b;
}

TEST(CoreTypes, SquaresMovesAndNumberings) {
    EXPECT_EQ(fileOf(39), 4);
    EXPECT_EQ(rankOf(39), 7);
    EXPECT_EQ(r90Index(8), 1);
    EXPECT_EQ(a8h1Index[SQ_A1], 0);
    EXPECT_EQ(a8h1Index[SQ_H1], 32);
    EXPECT_EQ(a8h1Index[SQ_A8], 39);
    EXPECT_EQ(a8h1Index[SQ_E8], 9);
    EXPECT_EQ(a1h8Index[SQ_A1], 32);
    EXPECT_EQ(a1h8Index[SQ_H8], 39);
    EXPECT_EQ(a1h8Index[SQ_H1], 0);
    EXPECT_EQ(a1h8Index[SQ_B1], 25);
    // Each numbering must give every square its own number from 0 to 63. A number used twice would
    // leave another one out, and the sorted list would then differ from 0, 1, 2 and so on.
    for (auto index : {a1h8Index, a8h1Index}) {
        std::array<int, 64> sorted = index;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 64; i++) EXPECT_EQ(sorted[i], i);
    }
    std::array<int, 64> transposed;
    for (int s = 0; s < 64; s++) transposed[s] = r90Index(s);
    std::sort(transposed.begin(), transposed.end());
    for (int i = 0; i < 64; i++) EXPECT_EQ(transposed[i], i);

    // The from square starts at bit 0, the to square at bit 8, the piece at bit 16 and the
    // promotion piece at bit 19. So e2 (33 = 0x21) to e4 (35 = 0x23) with a pawn (1) is 0x12321,
    // and promoting to a queen (5) adds 0x280000.
    EXPECT_EQ(makeMoveWord(33, 35, PAWN), 0x12321u);
    EXPECT_EQ(makeMoveWord(38, 39, PAWN, QUEEN), 0x292726u);
    EXPECT_EQ(makeMoveWord(DROP_FROM, 42, KNIGHT), 0x32A40u);
    EXPECT_FALSE(isMove(0x800000));
    EXPECT_FALSE(isMove(0x80012321u));
    EXPECT_TRUE(isMove(0x12321));
    Bitboard corners = 0x8000000000000001ULL;
    EXPECT_EQ(popLowest(corners), 0);
    EXPECT_EQ(popLowest(corners), 63);
}

TEST(AttackTables, StepAndPawnTables) {
    initTestTables();
    EXPECT_EQ(kingAttacks[SQ_A1], bits({"a2", "b1", "b2"}));
    EXPECT_EQ(knightAttacks[SQ_A1], bits({"b3", "c2"}));
    EXPECT_EQ(pawnAttacks[WHITE][makeSquare(0, 1)], bits({"b3"}));
    EXPECT_EQ(pawnAttacks[WHITE][makeSquare(7, 1)], bits({"g3"}));
    EXPECT_EQ(pawnAttacks[BLACK][makeSquare(4, 6)], bits({"d6", "f6"}));
    // Entries for the end ranks follow the square numbers across the edge of the board: a8 is 7
    // and 7 + 9 = 16 is c1, h8 is 63 and 63 - 7 = 56 is h1, and for Black b1 is 8 and 8 + 7 = 15
    // is b8.
    EXPECT_EQ(pawnAttacks[WHITE][SQ_A8], bits({"c1"}));
    EXPECT_EQ(pawnAttacks[WHITE][SQ_H8], bits({"h1"}));
    EXPECT_EQ(pawnAttacks[BLACK][SQ_B1], bits({"b8"}));
    // SQ_E1 + 1 is e2, one rank up. The king's own square belongs to the zone because a king on e2
    // attacks e1.
    EXPECT_EQ(kingZone[SQ_E1][WHITE], kingAttacks[SQ_E1] | kingAttacks[SQ_E1 + 1]);
    EXPECT_TRUE(kingZone[SQ_E1][WHITE] & bits({"e1"}));
    EXPECT_TRUE(kingZone[SQ_E1][WHITE] & bits({"e2"}));
}

TEST(AttackTables, RaysAndLines) {
    initTestTables();
    // rayTo leaves out the start and includes the target, while rayBeyond begins after the target
    // and so is empty when the target is on the edge.
    EXPECT_EQ(rayTo[SQ_E1][SQ_E8], bits({"e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
    EXPECT_EQ(rayBeyond[SQ_E1][makeSquare(4, 3)], bits({"e5", "e6", "e7", "e8"}));
    EXPECT_EQ(rayBeyond[SQ_E1][SQ_E8], 0u);
    int f3 = makeSquare(5, 2);
    // Squares on no common line give the target alone, with line type 0.
    EXPECT_EQ(rayTo[SQ_E1][f3], bits({"f3"}));
    EXPECT_EQ(lineType[SQ_E1][f3], 0);
    EXPECT_EQ(lineType[SQ_A1][SQ_H8], BISHOP);
    EXPECT_EQ(lineType[SQ_A1][SQ_A8], ROOK);
    EXPECT_EQ(lineType[SQ_A1][SQ_A1], 0);
}

TEST(AttackTables, SlidingLookupsOnBoards) {
    TestBoard rook("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // The king on e1 blocks the rank; the file is open.
    EXPECT_EQ(rook->attacksFrom(ROOK, SQ_A1),
              bits({"a2", "a3", "a4", "a5", "a6", "a7", "a8", "b1", "c1", "d1", "e1"}));
    TestBoard open("7k/8/8/8/8/8/8/R6K w - - 0 1");
    EXPECT_EQ(popCount(open->attacksFrom(ROOK, SQ_A1)), 14);
    TestBoard blocked("4k3/8/8/8/P7/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(blocked->fileAttacksFrom(SQ_A1), bits({"a2", "a3", "a4"}));
    // Every line lookup agrees with a walk over the board, for every square and occupancy sample.
    TestBoard busy("r1b1k2r/pp1n1ppp/2p1pn2/q2p4/1bPP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 0 1");
    for (int s = 0; s < 64; s++) {
        for (int type : {ROOK, BISHOP, QUEEN}) {
            Bitboard walked = 0;
            for (int df = -1; df <= 1; df++)
                for (int dr = -1; dr <= 1; dr++) {
                    if (!df && !dr) continue;
                    bool straight = !df || !dr;
                    if ((type == ROOK && !straight) || (type == BISHOP && straight)) continue;
                    for (int f = fileOf(s) + df, r = rankOf(s) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
                         f += df, r += dr) {
                        walked |= 1ULL << makeSquare(f, r);
                        if (busy->square[makeSquare(f, r)] != EMPTY) break;
                    }
                }
            // The walk includes the first occupied square whatever its colour, as the lookup does,
            // so a caller has to remove its own pieces.
            EXPECT_EQ(busy->attacksFrom(type, s), walked) << "type " << type << " square " << s;
        }
    }
}

TEST(AttackTables, DiagonalByteIgnoresOwnSquareAndShortDiagonals) {
    initTestTables();
    int d4 = makeSquare(3, 3);
    // The place of d4 itself within its diagonal's occupancy byte. With every square occupied only
    // the two neighbours are reached, and clearing this bit must not change that.
    int bit = a8h1Index[d4] - a8h1Shift[d4];
    EXPECT_EQ(a8h1Attacks[d4][0xFF], bits({"c5", "e3"}));
    EXPECT_EQ(a8h1Attacks[d4][0xFF & ~(1 << bit)], bits({"c5", "e3"}));
    // h1 and a8 are each alone on their a1-h8 diagonal, so no occupancy byte may yield a target.
    for (int o = 0; o < 256; o++) {
        EXPECT_EQ(a1h8Attacks[SQ_H1][o], 0u);
        EXPECT_EQ(a1h8Attacks[SQ_A8][o], 0u);
    }
    EXPECT_EQ(popCount(a8h1Attacks[SQ_H1][0]), 7);
}

TEST(AttackTables, AttackersNeverIncludeKings) {
    TestBoard b("8/8/8/8/8/4K3/8/k7 w - - 0 1");
    // The square is e4, right next to the king on e3, which a king-aware count would include.
    EXPECT_EQ(b->attackersOf(makeSquare(4, 3)), 0u);
}
