/*
 * Checks that the board's state and the values kept alongside it agree after a reset, a move, a
 * change of hand, a copy and a FEN setup. Most tests start from the default position, change one
 * thing and compare the hash key, material or hand counts with exact numbers. Refused input gets
 * as much attention as accepted input: after a failure the board must be just as it was. The
 * random generator and the game clocks have small tests of their own.
 */
#include "board/game.h"
#include "board/random.h"
#include "support.h"

static int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

TEST(Random, SequenceOfTheGenerator) {
    seedRandom(1);
    // state 1 * 214013 + 2531011 = 2745024, >> 16 = 41
    EXPECT_EQ(nextRandom(), 41);
    // The state wraps at 32 bits: 2745024 * 214013 + 2531011 leaves 3357800067, >> 16 is 51235,
    // and its low 15 bits are 18467.
    EXPECT_EQ(nextRandom(), 18467);
    EXPECT_EQ(nextRandom(), 6334);
}

TEST(Board, ResetGivesTheStartPosition) {
    TestBoard b;
    EXPECT_EQ(b->ply(), 1);
    EXPECT_EQ(b->sideToMove(), WHITE);
    EXPECT_EQ(b->enPassant, NO_EN_PASSANT);
    // Material counts White minus Black, so equal armies give 0.
    EXPECT_EQ(b->material, 0);
    EXPECT_EQ(b->positional, 0);
    for (int c = 0; c < 2; c++)
        for (int side = 0; side < 2; side++) EXPECT_EQ(b->castling[c][side], 1);
    for (int c = 0; c < 2; c++)
        for (int t = 0; t < 7; t++) EXPECT_EQ(b->handCount(c, t), 0);
    EXPECT_EQ(b->pieceOn(SQ_E1), KING);
    EXPECT_EQ(b->pieceOn(SQ_D8), QUEEN);
    EXPECT_EQ(b->pieceOn(sq("b1")), KNIGHT);
    EXPECT_TRUE(summariesExact(*b));
}

TEST(Board, HashKeysOfTheStartAndAfterE4) {
    TestBoard b;
    // One table entry is checked apart from the whole key, so a failure shows whether the key
    // table changed or only the way its entries are combined.
    EXPECT_EQ(pieceKey[WHITE][PAWN][0], 0x7EF0409F3D4A4A94ULL);
    EXPECT_EQ(b->hashKey, 0xDFF2B3838D4147F1ULL);
    EXPECT_EQ(b->positionKey(), b->hashKey);
    b->makeMove(makeMoveWord(sq("e2"), sq("e4"), PAWN));
    EXPECT_EQ(b->hashKey, 0x9EFEBEE8E1A67CC6ULL);
    // The passed square is recorded after any double step, even though no black pawn stands where
    // it could capture on e3.
    EXPECT_EQ(b->enPassant, sq("e3"));
}

TEST(Board, StartPositionAttackCounts) {
    TestBoard b;
    // f3 is attacked by the knight on g1 and the pawns on e2 and g2. Unlike attackersOf, these
    // counts include the king: e2 has king, queen, bishop and knight, and d1 has the king alone.
    EXPECT_EQ(b->attackCount[WHITE][sq("f3")], 3);
    EXPECT_EQ(b->attackCount[WHITE][sq("e2")], 4);
    EXPECT_EQ(b->attackCount[WHITE][sq("d1")], 1);
    EXPECT_EQ(b->attackCount[WHITE][sq("a1")], 0);
    EXPECT_EQ(b->attackCount[WHITE][sq("d4")], 0);
    EXPECT_EQ(b->attackCount[BLACK][sq("f6")], 3);
    int total = 0;
    for (int s = 0; s < 64; s++) total += b->attackCount[WHITE][s];
    // The sum is 14 for pawns, 6 for knights, 4 for bishops, 4 for rooks, 5 for the queen and 5
    // for the king. Attacks on White's own pieces count too.
    EXPECT_EQ(total, 38);
}

TEST(Board, HoldingText) {
    struct Case {
        const char* text;
        int white[7], black[7];
    } cases[] = {
        {"[PPN] [qq]", {0, 2, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 2, 0}},
        {"[pp] [PP]", {0, 2, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0}},
        {"[RBQ] []", {0, 0, 1, 0, 1, 1, 0}, {0}},
    };
    for (const Case& c : cases) {
        TestBoard b;
        // The first bracket is White's hand and the second Black's; the case of the letters does
        // not matter, as "[pp] [PP]" shows. The expected arrays are indexed by piece type, so the
        // knight is at 3 and the queen at 5.
        b->parseHolding(c.text);
        for (int t = PAWN; t <= QUEEN; t++) {
            EXPECT_EQ(b->handCount(WHITE, t), c.white[t]) << c.text;
            EXPECT_EQ(b->handCount(BLACK, t), c.black[t]) << c.text;
        }
        EXPECT_TRUE(summariesExact(*b)) << c.text;
    }
    // Malformed texts leave both hands as they were.
    for (const char* bad : {"[PK] []", "[PPN", "[P] [q", "no brackets", "[P P] []",
                            "[PPPPPPPPPPPPPPPPP] []"}) {
        TestBoard b;
        b->parseHolding("[N] [b]");
        uint64_t key = b->hashKey;
        b->parseHolding(bad);
        EXPECT_EQ(b->handCount(WHITE, KNIGHT), 1) << bad;
        EXPECT_EQ(b->handCount(BLACK, BISHOP), 1) << bad;
        // In "[P] [q" the first hand is complete and only the second is broken, so a pawn count of
        // 0 shows that nothing is applied until the whole text has been accepted.
        EXPECT_EQ(b->handCount(WHITE, PAWN), 0) << bad;
        EXPECT_EQ(b->hashKey, key) << bad;
    }
}

TEST(Board, HandCountsKeepKeyAndMaterialAndStopAtSixteen) {
    TestBoard b;
    uint64_t start = b->hashKey;
    b->setHandCount(WHITE, PAWN, 3);
    // Each step of a count has its own key, and a hand's part of the hash is the XOR of the keys
    // from 1 up to the count. Going from 3 back to 1 therefore removes keys 2 and 3, and setting
    // the same count again changes nothing.
    EXPECT_EQ(b->hashKey, start ^ handKey[WHITE][PAWN][1] ^ handKey[WHITE][PAWN][2] ^ handKey[WHITE][PAWN][3]);
    EXPECT_EQ(b->material, 300);
    uint64_t three = b->hashKey;
    b->setHandCount(WHITE, PAWN, 3);
    EXPECT_EQ(b->hashKey, three);
    b->setHandCount(WHITE, PAWN, 1);
    EXPECT_EQ(b->hashKey, start ^ handKey[WHITE][PAWN][1]);
    EXPECT_EQ(b->material, 100);
    b->addToHand(BLACK, QUEEN, true);
    // The white pawn still in hand is worth 100, and a black queen in hand takes off 390.
    EXPECT_EQ(b->material, 100 - 390);
    EXPECT_TRUE(summariesExact(*b));

    EXPECT_EQ(b->setHandCount(BLACK, KNIGHT, 16), 0);
    uint64_t full = b->hashKey;
    int material = b->material;
    // Sixteen of one type is the limit. Going past it returns -1 from both calls and must leave
    // count, key and material alone, or the key would no longer match the hand.
    EXPECT_EQ(b->setHandCount(BLACK, KNIGHT, 17), -1);
    EXPECT_EQ(b->addToHand(BLACK, KNIGHT, true), -1);
    EXPECT_EQ(b->handCount(BLACK, KNIGHT), 16);
    EXPECT_EQ(b->hashKey, full);
    EXPECT_EQ(b->material, material);
}

TEST(GameState, NewGameClocksFollowTheEnginesColour) {
    GameState game;
    // Values other than the defaults are set first, so that the reset has something to undo.
    game.setTimeLeft(WHITE, 5);
    game.setComputerColor(WHITE);
    game.reset();
    EXPECT_EQ(game.computerColor(), BLACK);
    EXPECT_EQ(game.timeLeft(WHITE), 60000);
    game.setTimeLeft(WHITE, 1000);
    game.setTimeLeft(BLACK, 2000);
    EXPECT_EQ(game.engineTime(), 2000);
    EXPECT_EQ(game.opponentTime(), 1000);
    // Clocks belong to the colours. Changing the engine's colour moves no time; it only swaps
    // which clock counts as the engine's.
    game.setComputerColor(WHITE);
    EXPECT_EQ(game.engineTime(), 1000);
    EXPECT_EQ(game.opponentTime(), 2000);
}

TEST(Board, SideToMoveAndCopy) {
    TestBoard b;
    b->makeMove(makeMoveWord(sq("e2"), sq("e4"), PAWN));
    uint64_t key = b->hashKey;
    // Handing the move back to White drops the en-passant square, since the right to capture there
    // lasted for Black's reply only. hashKey must stay the same although both have changed.
    b->setSideToMove(WHITE);
    EXPECT_EQ(b->enPassant, NO_EN_PASSANT);
    EXPECT_EQ(b->hashKey, key);

    TestBoard bug(nullptr, true);
    TestBoard copy;
    copy->copyFrom(*bug);
    // The variant has to come along with the position when a board is copied.
    EXPECT_EQ(copy->variant(), Variant::BUGHOUSE);
}

TEST(Fen, SetUpAndRefusals) {
    TestBoard b("rnb1kbnr/ppp1pppp/8/8/8/2N5/RPPP1PPP/2BQKBNR[QPpp] b Kkq - 0 4");
    EXPECT_EQ(b->sideToMove(), BLACK);
    // In a FEN the case of the letter decides the owner: "[QPpp]" gives White a queen and a pawn
    // and Black two pawns. This differs from parseHolding, where the bracket decides.
    EXPECT_EQ(b->handCount(WHITE, QUEEN), 1);
    EXPECT_EQ(b->handCount(WHITE, PAWN), 1);
    EXPECT_EQ(b->handCount(BLACK, PAWN), 2);
    EXPECT_EQ(b->castling[WHITE][KING_SIDE], 1);
    EXPECT_EQ(b->castling[WHITE][QUEEN_SIDE], 0);
    EXPECT_EQ(b->castling[BLACK][QUEEN_SIDE], 1);
    EXPECT_TRUE(summariesExact(*b));
    // The move number is not kept: 4 goes in and 1 comes out, while the placement, hands, side and
    // castling rights return unchanged.
    EXPECT_EQ(boardToFen(*b), "rnb1kbnr/ppp1pppp/8/8/8/2N5/RPPP1PPP/2BQKBNR[QPpp] b Kkq - 0 1");

    TestBoard promoted("4k3/8/8/8/8/8/8/Q~3K3[] w - - 0 1");
    // The "~" marks the piece before it as promoted, which matters in bughouse because such a
    // piece turns back into a pawn when captured.
    EXPECT_EQ(promoted->promotedBB, 1ULL << SQ_A1);

    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",      // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",  // rank too long
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x - - 0 1",  // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[K] w - - 0 1",  // king in hand
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[P w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w - - 0 1",  // no white king
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                          // pawn on the eighth rank
        "4k3/8/8/8/8/8/8/4K2r b - - 0 1",                          // black to move could take
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e3 0 1",  // no pawn passed e3
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - zero 1",
    };
    // Each text gets a new board, so one refusal cannot hide the effect of another. The key
    // compared below is that of the start position: several texts fail only after a valid
    // placement, and none of it may remain on the board.
    for (const char* text : bad) {
        TestBoard start;
        EXPECT_EQ(setupFromFen(*start, text), -1) << text;
        EXPECT_EQ(start->hashKey, 0xDFF2B3838D4147F1ULL) << text;
        EXPECT_TRUE(summariesExact(*start)) << text;
        EXPECT_EQ(start->sideToMove(), WHITE);
    }
}
