// What both search styles must agree on: mate scores, the bughouse mate rules, legal moves.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "search/parameters.h"
#include "search/reporter.h"
#include "search/search.h"
#include "search/teamclocks.h"
#include "support.h"

namespace {

// Searches the position to the depth in the style on an engine of its own, with the clocks and
// the partner's and its opponent's (-1: not told), the engine playing the side to move unless
// told a colour; the move and score found.
Move searchIn(int style, const char* fen, bool bughouse, int depth, int& score, int whiteMs = 60000, int blackMs = 60000,
              int partnerMs = -1, int partnerOpponentMs = -1, int engineColor = -1) {
    FreshEngine fresh;
    Engine& e = *fresh;
    e.search().setReporter(quietReporter());
    e.board.setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
    if (setupFromFen(e.board, fen) != 0) ADD_FAILURE() << "bad test FEN: " << fen;
    e.game.setComputerColor(engineColor < 0 ? e.board.sideToMove() : engineColor);
    e.game.setTimeLeft(WHITE, whiteMs);
    e.game.setTimeLeft(BLACK, blackMs);
    e.game.team.partnerMs = partnerMs;
    e.game.team.partnerOpponentMs = partnerOpponentMs;
    e.game.startMoveClock();
    SearchLimits limits = e.searchLimits();
    limits.depth = depth;
    limits.style = style;
    const Engine::Found found = e.go(limits);
    score = found.score;
    return found.move;
}

}  // namespace

TEST(Styles, AgreeOnMatesAndTheBughouseRules) {
    const struct {
        const char* fen;
        bool bughouse;
        const char* move;  // null where several moves mate alike
        int score;         // 0: a mate, as far as the classic style scores it
    } cases[] = {
        // A back-rank drop mates at once; the mate in one scores 30000 - 10.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1", false, nullptr, MATE_SCORE - MATE_PLY},
        // In bughouse the partner may send a piece to block the rook: not yet a mate.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1", true, nullptr, -BLOCKABLE_MATE_SCORE},
        // A knight's check cannot be blocked: a mate in bughouse too, less what the mated side
        // lacks in hand.
        {"6rk/6pp/8/8/8/8/5PPP/6K1[N] w - - 0 1", true, "N@f7", 0},
    };
    for (const auto& c : cases) {
        int classic = 0, modern = 0;
        const Move classicMove = searchIn(STYLE_CLASSIC, c.fen, c.bughouse, 6, classic);
        const Move modernMove = searchIn(STYLE_MODERN, c.fen, c.bughouse, 6, modern);
        const std::string what = std::string(c.fen) + (c.bughouse ? " bughouse" : "");
        if (c.move) {
            EXPECT_EQ(moveText(classicMove), c.move) << what;
            EXPECT_EQ(moveText(modernMove), c.move) << what;
        }
        if (c.score) EXPECT_EQ(classic, c.score) << what;
        else EXPECT_GT(classic, MATE_BOUND) << what;
        EXPECT_EQ(modern, classic) << what;
    }
}

// A side that only a piece from the other board could save must wait with its clock running:
// when the other team can sit out longer, the modern style scores the engine's opponent's wait
// nearly lost for it, and the engine's own wait as a mate (both boards are lost with it).
TEST(Styles, TheModernStyleWeighsABlockableMateByTheClocks) {
    const char* fen = "6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1";
    const int MATE = 1;  // a mate, as the unblockable one scores
    const struct {
        int whiteMs, blackMs, partnerMs, partnerOpponentMs, engine;
        int score;
    } cases[] = {
        {60000, 60000, -1, -1, WHITE, -BLOCKABLE_MATE_SCORE},
        {60000, 10000, -1, -1, WHITE, -OUTWAITED_SCORE},
        {10000, 60000, -1, -1, WHITE, -BLOCKABLE_MATE_SCORE},
        // Our partner's clock is what runs for us while the mated side waits.
        {60000, 10000, 5000, -1, WHITE, -BLOCKABLE_MATE_SCORE},
        {10000, 20000, 30000, -1, WHITE, -OUTWAITED_SCORE},
        // The engine mated (White mates Black): the partner's opponent's clock runs against it.
        {60000, 60000, -1, -1, BLACK, -BLOCKABLE_MATE_SCORE},
        {60000, 10000, -1, -1, BLACK, MATE},
        {60000, 10000, -1, 5000, BLACK, -BLOCKABLE_MATE_SCORE},
        {10000, 20000, -1, 30000, BLACK, MATE},
    };
    for (const auto& c : cases) {
        int classic = 0, modern = 0;
        searchIn(STYLE_CLASSIC, fen, true, 4, classic, c.whiteMs, c.blackMs, c.partnerMs, c.partnerOpponentMs, c.engine);
        searchIn(STYLE_MODERN, fen, true, 4, modern, c.whiteMs, c.blackMs, c.partnerMs, c.partnerOpponentMs, c.engine);
        const std::string what = std::to_string(c.whiteMs) + " " + std::to_string(c.blackMs) + " " +
                                 std::to_string(c.partnerMs) + " " + std::to_string(c.partnerOpponentMs) + " " +
                                 std::to_string(c.engine);
        EXPECT_EQ(classic, -BLOCKABLE_MATE_SCORE) << what;
        if (c.score == MATE) EXPECT_GT(modern, MATE_BOUND) << what;
        else EXPECT_EQ(modern, c.score) << what;
    }
}

TEST(Styles, TheModernStyleFindsLegalMovesWhereTheClassicOneDoes) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1",
        "r1b2rk1/pp3ppp/2n5/3p4/3P4/2PB1N2/P4PPP/R2QK2R[QNPPbbp] b KQ - 0 12",
        "2kr3r/ppp2ppp/2n1bn2/4q3/4P3/2N1B3/PPP1QPPP/2KR3R[RNPbpp] w - - 0 14",
        // In check, with drops to block.
        "r1bqk1nr/pppp1ppp/2n5/4p3/1b2P3/2NP4/PPP2PPP/R1BQKBNR[] w KQkq - 1 4",
        "4k3/8/8/8/8/8/3q4/4K3[NBnb] w - - 0 1",
    };
    for (const char* fen : fens) {
        for (bool bughouse : {false, true}) {
            int score = 0;
            const Move m = searchIn(STYLE_MODERN, fen, bughouse, 8, score);
            TestBoard board(fen, bughouse);
            EXPECT_TRUE(isLegalMove(*board, m)) << fen << " " << moveText(m);
            EXPECT_GT(score, -MATE_BOUND) << fen;
            EXPECT_LT(score, MATE_BOUND) << fen;
        }
    }
}

// A search made where other data lay (a helper's, an engine's made after another's) starts
// with empty move histories, so that its move order does not depend on that memory.
TEST(Styles, ASearchStartsWithEmptyHistoriesWhateverItsMemoryHeld) {
    FreshEngine fresh;
    Engine& e = *fresh;
    const std::align_val_t align{alignof(Search)};
    void* memory = ::operator new(sizeof(Search), align);
    std::memset(memory, 0x35, sizeof(Search));
    Search* search = new (memory) Search(e.host(), e.control, e.tables, true);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&search->moveHistory);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(MoveHistory), [](unsigned char c) { return c == 0; }));
    search->~Search();
    ::operator delete(memory, align);
}
