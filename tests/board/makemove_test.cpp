#include "support.h"

static int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

static Move mv(const char* from, const char* to, int piece, int promotion = 0) {
    return makeMoveWord(sq(from), sq(to), piece, promotion);
}
static Move drop(int piece, const char* to) { return makeMoveWord(DROP_FROM, sq(to), piece); }

struct MoveCase {
    const char* name;
    const char* fen;
    Move move;
    bool bughouse;
    int materialDelta;  // White minus Black, as the move changes it
};

// Makes the move, checks the summaries against a from-scratch computation, unmakes it and
// checks that every field came back.
static void checkMakeUnmake(const MoveCase& c) {
    TestBoard b(c.fen, c.bughouse);
    TestBoard before;
    before->copyFrom(*b);
    const uint64_t foreseen = b->keyAfter(c.move);
    b->makeMove(c.move);
    EXPECT_TRUE(summariesExact(*b)) << c.name;
    EXPECT_EQ(b->hashKey, foreseen) << c.name;
    EXPECT_EQ(b->material, before->material + c.materialDelta) << c.name;
    EXPECT_EQ(b->sideToMove(), 1 - before->sideToMove()) << c.name;
    b->unmakeMove();
    EXPECT_TRUE(samePosition(*b, *before)) << c.name;
}

TEST(MakeUnmake, RestoresEveryFieldAndKeepsSummariesExact) {
    const char* kiwi = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1";
    const MoveCase cases[] = {
        {"double step", nullptr, mv("e2", "e4", PAWN), false, 0},
        {"knight capture to hand", "rnbqkbnr/ppp1pppp/8/3p4/8/2N5/PPPPPPPP/R1BQKBNR b KQkq - 0 1",
         mv("d5", "d4", PAWN), false, 0},
        {"capture", kiwi, mv("e5", "f7", KNIGHT), false, 100},
        {"bishop takes queen-side rook area", kiwi, mv("e2", "a6", BISHOP), false, 195},
        {"castle king side", kiwi, mv("e1", "g1", KING), false, 0},
        {"castle queen side", kiwi, mv("e1", "c1", KING), false, 0},
        {"king move loses rights", kiwi, mv("e1", "f1", KING), false, 0},
        {"rook move loses right", kiwi, mv("h1", "f1", ROOK), false, 0},
        {"drop", kiwi, drop(KNIGHT, "d6"), false, 0},
        {"pawn drop", kiwi, drop(PAWN, "h6"), false, 0},
        {"en passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
         mv("e5", "f6", PAWN), false, 100},
        {"promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", mv("b7", "b8", PAWN, QUEEN), false, 290},
        {"promotion with capture", "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", mv("b7", "a8", PAWN, KNIGHT), false,
         92 + 200},
        {"promoted piece captured", "3Q~k3/8/8/8/8/8/8/4K3 b - - 0 1", mv("e8", "d8", KING), false, -390},
        {"promoted piece moves", "7k/8/8/8/8/Q~7/8/4K3 w - - 0 1", mv("a3", "a1", QUEEN), false, 0},
        {"rook captured on its square", "r3k2r/8/8/8/8/8/6B1/4K3 w kq - 0 1", mv("g2", "a8", BISHOP), false, 200},
        {"bughouse capture", kiwi, mv("e5", "f7", KNIGHT), true, 100},
        {"bughouse promotion with capture", "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", mv("b7", "a8", PAWN, QUEEN),
         true, 290 + 200},
        {"bughouse drop", kiwi, drop(PAWN, "h6"), true, 0},
        {"bughouse en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", mv("d4", "e3", PAWN), true, -100},
    };
    for (const MoveCase& c : cases) checkMakeUnmake(c);
}

TEST(MakeUnmake, CrazyhouseHandsAndPromotedPieces) {
    TestBoard b("rnbqkbnr/ppp1pppp/8/8/3p4/2N5/PPPPPPPP/R1BQKBNR b KQkq - 0 1");
    b->makeMove(mv("d4", "c3", PAWN));
    EXPECT_EQ(b->handCount(BLACK, KNIGHT), 1);
    EXPECT_EQ(b->material, -192);

    // A queen promoted on e8 and captured goes to hand as a pawn; take-backs restore all.
    TestBoard p("8/4Pk2/8/8/8/8/8/4K3 w - - 0 1");
    TestBoard start;
    start->copyFrom(*p);
    p->makeMove(mv("e7", "e8", PAWN, QUEEN));
    EXPECT_EQ(p->promotedBB, 1ULL << SQ_E8);
    p->makeMove(mv("f7", "e8", KING));
    EXPECT_EQ(p->handCount(BLACK, PAWN), 1);
    EXPECT_EQ(p->handCount(BLACK, QUEEN), 0);
    EXPECT_EQ(p->promotedBB, 0u);
    p->unmakeMove();
    EXPECT_EQ(p->promotedBB, 1ULL << SQ_E8);
    EXPECT_EQ(p->pieceOn(SQ_E8), QUEEN);
    EXPECT_EQ(p->handCount(BLACK, PAWN), 0);
    p->unmakeMove();
    EXPECT_TRUE(samePosition(*p, *start));
}

TEST(MakeUnmake, CastlingRightsAndEnPassantSquare) {
    // A rook taken on h8 costs Black the king side while the king stands on e8.
    TestBoard takes("4k2r/8/8/8/8/8/8/4K2R w Kk - 0 1");
    takes->makeMove(mv("h1", "h8", ROOK));
    EXPECT_EQ(takes->castling[BLACK][KING_SIDE], 0);
    EXPECT_EQ(takes->castling[WHITE][KING_SIDE], 0);
    EXPECT_TRUE(summariesExact(*takes));
    // With the king on f8 the rights were lost already and the capture changes none.
    TestBoard moved("5k1r/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    moved->makeMove(mv("h1", "h8", ROOK));
    EXPECT_EQ(moved->castling[WHITE][QUEEN_SIDE], 1);
    EXPECT_TRUE(summariesExact(*moved));

    // A double step sets the square whether or not a pawn can take; a drop clears it.
    TestBoard b("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[n] w KQkq - 0 1");
    b->makeMove(mv("e2", "e4", PAWN));
    EXPECT_EQ(b->enPassant, sq("e3"));
    b->makeMove(drop(KNIGHT, "f6"));
    EXPECT_EQ(b->enPassant, NO_EN_PASSANT);
    EXPECT_TRUE(summariesExact(*b));
}

TEST(MakeUnmake, UnmakeUsesTheMoverEvenAfterASideChange) {
    TestBoard b;
    TestBoard start;
    start->copyFrom(*b);
    b->makeMove(mv("e2", "e4", PAWN));
    b->setSideToMove(WHITE);  // "white" arriving between a move and its take-back
    b->unmakeMove();
    EXPECT_TRUE(samePosition(*b, *start));
}

TEST(MakeUnmake, TakeBackAndHistoryRoom) {
    TestBoard b;
    EXPECT_EQ(b->takeBack(), -1);
    b->setSideToMove(BLACK);
    EXPECT_EQ(b->takeBack(), -1);
    b->setSideToMove(WHITE);
    EXPECT_EQ(b->historyRoom(), LAST_MOVE_PLY);
    b->makeMove(mv("g1", "f3", KNIGHT));
    EXPECT_EQ(b->historyRoom(), LAST_MOVE_PLY - 1);
    EXPECT_EQ(b->takeBack(), 0);
    EXPECT_EQ(b->ply(), 1);
}

// The key foreseen for a move is the one making it gives, for every move of positions with
// castling, en passant, promotions, promoted pieces and hands, under both variants.
TEST(MakeUnmake, KeyAfterForeseesEveryMove) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R[NPpb] b KQkq a3 0 1",
        "r1n~1k2r/1P4P1/8/3pP3/8/8/6p1/R3K2R[QRBNPqrbnp] w KQk d6 0 1",
    };
    for (const char* fen : fens) {
        for (bool bughouse : {false, true}) {
            TestBoard b(fen, bughouse);
            Move moves[MOVE_LIST_SIZE];
            int n = generateCaptures(*b, moves);
            n += generateQuietMoves(*b, moves + n);
            n += generateUnderpromotions(*b, moves + n);
            for (int i = 0; i < n; i++) {
                const uint64_t foreseen = b->keyAfter(moves[i]);
                b->makeMove(moves[i]);
                EXPECT_EQ(b->hashKey, foreseen) << fen << " " << moves[i];
                b->unmakeMove();
            }
        }
    }
}
