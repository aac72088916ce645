/*
 * Places, removes, replaces and moves single pieces and checks the attack counts the board updates
 * along the way. A Counts snapshot taken before the change gives the expected differences on
 * chosen squares, and summariesExact then covers the whole board.
 */
#include "support.h"

static int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

// Difference of White's attack counts on a square between two snapshots.
struct Counts {
    int16_t c[2][64];
    explicit Counts(const Board& b) { std::memcpy(c, b.attackCount, sizeof c); }
    int diff(const Board& b, int color, const char* s) const { return b.attackCount[color][sq(s)] - c[color][sq(s)]; }
};

TEST(Primitives, PlacedPieceCutsTheLinesThroughItsSquare) {
    TestBoard b("7k/8/8/8/Q7/8/8/R6K w - - 0 1");
    Counts before(*b);
    b->placePiece(BLACK, KNIGHT, sq("a2"), true, true);
    // The a1 rook loses a3 and a4 behind the knight and the a4 queen loses a1; both still attack
    // a2 itself, hence the 2 there.
    EXPECT_EQ(before.diff(*b, WHITE, "a3"), -1);
    EXPECT_EQ(before.diff(*b, WHITE, "a4"), -1);
    EXPECT_EQ(before.diff(*b, WHITE, "a1"), -1);
    EXPECT_EQ(b->attackCount[WHITE][sq("a2")], 2);
    EXPECT_TRUE(summariesExact(*b));
    b->removePiece(BLACK, KNIGHT, sq("a2"), true, true);
    EXPECT_EQ(std::memcmp(before.c, b->attackCount, sizeof before.c), 0);
    EXPECT_TRUE(summariesExact(*b));
}

TEST(Primitives, RemovedPawnOpensTheBishopDiagonal) {
    TestBoard b("7k/8/8/8/8/8/3P4/2B4K w - - 0 1");
    Counts before(*b);
    b->removePiece(WHITE, PAWN, sq("d2"), true, true);
    // The pawn attacked c3 and e3. Nothing replaces it on c3, while on e3 the bishop from c1 does,
    // a net 0.
    EXPECT_EQ(before.diff(*b, WHITE, "c3"), -1);
    EXPECT_EQ(before.diff(*b, WHITE, "e3"), 0);
    for (const char* s : {"f4", "g5", "h6"}) EXPECT_EQ(before.diff(*b, WHITE, s), 1) << s;
    EXPECT_TRUE(summariesExact(*b));
}

TEST(Primitives, ReplaceAndMoveKeepEveryCountExact) {
    // d5 is attacked by sliders of both colours along files, ranks and diagonals.
    TestBoard b("3r3k/1b6/8/r2n2Q1/8/5B2/8/K2R4 w - - 0 1");
    b->replacePiece(BLACK, KNIGHT, WHITE, ROOK, sq("d5"), true, true);
    EXPECT_TRUE(summariesExact(*b));
    b->replacePiece(WHITE, ROOK, BLACK, QUEEN, sq("d5"), true, true);
    EXPECT_TRUE(summariesExact(*b));
    // e4 is on the same f3-b7 diagonal as d5, so the queen keeps the bishops apart while the
    // d-file and fifth rank open.
    b->movePiece(BLACK, QUEEN, sq("d5"), sq("e4"), true, true);
    EXPECT_TRUE(summariesExact(*b));

    TestBoard r("7k/8/8/8/8/8/8/R6K w - - 0 1");
    // Read before the move. The gain is then a1 and b4 to h4, as the rest of the a-file was
    // attacked already.
    Bitboard fromA1 = r->attacksFrom(ROOK, SQ_A1);
    r->movePiece(WHITE, ROOK, SQ_A1, sq("a4"), true, true);
    EXPECT_EQ(r->history[r->ply()].attackGain, r->attacksFrom(ROOK, sq("a4")) & ~fromA1);
    EXPECT_TRUE(summariesExact(*r));
}
