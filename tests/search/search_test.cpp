#include <memory>

#include "board/clock.h"
#include "board/game.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/host.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

namespace {

// A search of the position with the default search parameters.
std::unique_ptr<Search> setUpSearch(const char* fen, bool bughouse = false) {
    ensureTestTables();
    clearTransTable(engine().tables.trans);
    TestBoard board(fen, bughouse);
    auto search = std::make_unique<Search>(searchHost(), engine().control, engine().tables);
    search->board.copyFrom(*board);
    search->limits.params = SearchParameters();
    search->iteration = 10;
    engine().control.stopSearch = 0;
    engine().control.sitting = 0;
    engine().search().timeManager.setUnlimited(UNLIMITED_BUDGET);
    return search;
}

}  // namespace

TEST(Search, HashMovesAreCheckedBeforeTheyAreMade) {
    FreshEngine fresh;  // each case on an engine of its own
    struct Case {
        const char* fen;
        Move move;
        bool playable;
    };
    const Move NONE = NO_MOVE;
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Nq] w KQkq - 0 1";
    const char* open = "r3k2r/pppq1ppp/8/3pP3/8/8/PPP2PPP/R3K2R[] w KQkq d6 0 1";
    const char* late = "4k3/1P6/8/8/8/8/8/R3K2R[P] w K - 0 1";
    const Case cases[] = {
        {start, makeMoveWord(33, 35, PAWN), true},                  // e2e4
        {start, makeMoveWord(33, 35, PAWN) | NONE, false},          // no move
        {start, makeMoveWord(34, 35, PAWN), false},                 // e3e4: nothing on e3
        {start, makeMoveWord(33, 35, KNIGHT), false},               // the piece is a pawn
        {start, makeMoveWord(38, 37, PAWN), false},                 // e7e6: not White's pawn
        {start, makeMoveWord(8, 25, KNIGHT), false},                // b1d2: own piece there
        {start, makeMoveWord(8, 18, KNIGHT), true},                 // b1c3
        {start, makeMoveWord(8, 26, KNIGHT), false},                // b1d3: no knight step
        {start, makeMoveWord(16, 34, BISHOP), false},               // c1e3: blocked
        {start, makeMoveWord(33, 34, PAWN, QUEEN), false},          // promotion on rank 3
        {start, makeMoveWord(DROP_FROM, 36, KNIGHT), true},         // N@e5
        {start, makeMoveWord(DROP_FROM, 36, QUEEN), false},         // not in White's hand
        {start, makeMoveWord(DROP_FROM, 38, KNIGHT), false},        // onto a pawn
        {start, makeMoveWord(DROP_FROM, 36, KING), false},
        {late, makeMoveWord(DROP_FROM, 7, PAWN), false},            // pawn drop on rank 8
        {late, makeMoveWord(DROP_FROM, 5, PAWN), true},
        {late, makeMoveWord(14, 15, PAWN, QUEEN), true},            // b7b8Q
        {late, makeMoveWord(14, 15, PAWN), false},                  // b7b8 without a piece
        {late, makeMoveWord(32, 48, KING), true},                   // e1g1
        {late, makeMoveWord(32, 16, KING), false},                  // no queen-side right
        {late, makeMoveWord(0, 7, ROOK), true},                     // a1a8
        {open, makeMoveWord(36, 29, PAWN), true},                   // e5d6 en passant
        {open, makeMoveWord(36, 45, PAWN), false},                  // e5f6: nothing to take
        {open, makeMoveWord(32, 16, KING), true},                   // e1c1
        {"4k3/8/8/8/8/8/8/R3K1NR[] w KQ - 0 1", makeMoveWord(32, 48, KING), false},  // g1 occupied
        {"4k3/8/8/8/8/8/8/4K2R[] w Q - 0 1", makeMoveWord(32, 16, KING), false},     // no a1 rook
        {"4k3/8/8/8/8/8/8/R3K3[] w Q - 0 1", makeMoveWord(32, 16, KING), true},
        {"4k3/8/8/8/8/8/8/4K2Q[] w - - 0 1", makeMoveWord(56, 39, QUEEN), false},    // h1e8 hits a king
        {"4k3/8/8/8/8/8/8/4K2Q[] w - - 0 1", makeMoveWord(56, 41, QUEEN), false},    // h1f2: no line
    };
    for (const Case& c : cases) {
        TestBoard board(c.fen);
        EXPECT_EQ(hashMoveIsPlayable(*board, c.move), c.playable) << c.fen << " " << moveText(c.move);
    }
}

TEST(Search, MateAndStalemateScores) {
    FreshEngine fresh;  // each case on an engine of its own
    struct Case {
        const char* fen;
        bool bughouse;
        int depth, score;
    };
    const Case cases[] = {
        // Mated by a contact check: -29990, less the hand shortfall in bughouse (R + N + P).
        {"7k/6Q1/6K1/8/8/8/8/8[] b - - 0 1", false, 4, -29990},
        {"7k/6Q1/6K1/8/8/8/8/8[] b - - 0 1", true, 4, 492 - 29990},
        // A line check that a dropped piece could block is no mate in bughouse.
        {"R6k/8/6K1/8/8/8/8/8[] b - - 0 1", false, 4, -29990},
        {"R6k/8/6K1/8/8/8/8/8[] b - - 0 1", true, 4, -18000},
        // Stalemate scores as mate in crazyhouse.
        {"7k/5Q2/6K1/8/8/8/8/8[] b - - 0 1", false, 16, -29990},
        {"7k/5Q2/6K1/8/8/8/8/8[] b - - 0 1", true, 16, -18000},
        // One ply up the mated side's opponent scores the mate, two plies up it costs 10.
        // (A rook check from afar is no forcing move of the selective search: full depth.)
        {"7k/8/6K1/8/8/8/8/R7[] w - - 0 1", false, 16, 29990},
        {"7k/8/6K1/8/8/8/8/R7[] b - - 0 1", false, 20, -29980},
    };
    for (const Case& c : cases) {
        auto search = setUpSearch(c.fen, c.bughouse);
        EXPECT_EQ(search->search(-INFINITE_SCORE, INFINITE_SCORE, c.depth, 1, 0), c.score) << c.fen << c.bughouse;
    }
}

TEST(Search, FindsTheMateAndItsLine) {
    FreshEngine fresh;  // each case on an engine of its own
    // A rook dropped on the back rank mates; Black has nothing in hand to block with.
    auto search = setUpSearch("6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1");
    int score = search->search(-INFINITE_SCORE, INFINITE_SCORE, 20, 1, 0);
    EXPECT_GE(score, 29980);
    const auto& pv = search->pv;
    const auto& pvLength = search->pvLength;
    ASSERT_GE(pvLength[1], 1);
    Board& b = search->board;
    // The line is playable move by move and ends in mate.
    int made = 0;
    for (int i = 0; i < pvLength[1]; i++, made++) ASSERT_TRUE(isLegalMove(b, pv[1][i])) << i;
    for (int i = 0; i < pvLength[1]; i++) b.makeMove(pv[1][i]);
    EXPECT_TRUE(isMated(b));
    for (int i = 0; i < made; i++) b.unmakeMove();
    // The result is in the table as an exact mate.
    std::optional<TransEntry> e = transProbe(engine().tables.trans, b);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->move, pv[1][0]);
}

TEST(Search, AnInterruptedSearchStoresNothing) {
    FreshEngine fresh;  // each case on an engine of its own
    auto search = setUpSearch("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[] w KQkq - 0 1");
    // The search's clock runs out at once: its next look finds its time up, and the input poll
    // it calls stops it.
    search->limits.game.startMoveClock();
    search->timeManager.setUnlimited(0);
    search->search(-50, 0, 40, 1, 0);
    EXPECT_EQ(engine().control.stopSearch, 1);
    EXPECT_FALSE(transProbe(engine().tables.trans, search->board));
    engine().control.stopSearch = 0;
}

TEST(Search, NullMovePassesTheTurnAndRestores) {
    FreshEngine fresh;  // each case on an engine of its own
    TestBoard board("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR[] b KQkq e3 0 1");
    TestBoard before;
    before->copyFrom(*board);
    makeNullMove(*board);
    EXPECT_EQ(board->sideToMove(), WHITE);
    EXPECT_EQ(board->enPassant, NO_EN_PASSANT);
    EXPECT_EQ(board->ply(), before->ply() + 1);
    EXPECT_EQ(board->attackGainAt(board->ply()), 0u);
    EXPECT_EQ(board->hashKey, before->hashKey);
    unmakeNullMove(*board);
    EXPECT_TRUE(samePosition(*board, *before));
}

TEST(Search, TwoSearchesKeepTheirOwnState) {
    FreshEngine fresh;  // each case on an engine of its own
    const char* italian = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[] w KQkq - 4 4";
    const char* drops = "r1b1k2r/ppp2ppp/2n2n2/3qp3/1b6/2NP1N2/PPP2PPP/R1BQKB1R[Pp] w KQkq - 0 7";
    auto first = setUpSearch(italian);
    auto second = setUpSearch(drops);
    TestBoard italianBoard(italian);
    const int score = first->search(-INFINITE_SCORE, INFINITE_SCORE, 16, 1, 0);
    const Move best = first->pv[1][0];
    const int64_t nodes = first->nodes;
    clearTransTable(engine().tables.trans);
    second->search(-INFINITE_SCORE, INFINITE_SCORE, 16, 1, 0);
    EXPECT_GT(second->nodes, 0);
    // The second search left the first one's board, line and counts alone ...
    EXPECT_TRUE(samePosition(first->board, *italianBoard));
    EXPECT_EQ(first->pv[1][0], best);
    EXPECT_EQ(first->nodes, nodes);
    // ... and a fresh search of the first position repeats it exactly.
    auto again = setUpSearch(italian);
    EXPECT_EQ(again->search(-INFINITE_SCORE, INFINITE_SCORE, 16, 1, 0), score);
    EXPECT_EQ(again->nodes, nodes);
    EXPECT_EQ(again->pv[1][0], best);
}
