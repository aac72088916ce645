#include "board/notation.h"
#include "driver/state.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

void setUpGame(const char* fen) {
    initTestTables();
    if (!transTable[WHITE]) {
        CaptureStdout();
        allocateTables(MIN_TABLE_BYTES);
        GetCapturedStdout();
    }
    gameBoard.reset();
    useCrazyhouseRules(gameBoard);
    if (fen) setupFromFen(gameBoard, fen);
    gameBoard.setComputerColor(gameBoard.sideToMove());
    variantIsCrazyhouse = 1;
    maxDepth = 3;
    analyzeMode = forceMode = 0;
    stopSearch = searchAgain = sitting = pondering = 0;
}

Move choose() {
    Move out = NO_MOVE;
    CaptureStdout();
    chooseMove(out);
    GetCapturedStdout();
    return out;
}

}  // namespace

TEST(MoveChoice, ChoosesALegalMoveAndKeepsTheGameTotals) {
    setUpGame("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3");
    EXPECT_TRUE(gameBoard.isLegalMove(choose()));
    const int64_t nodes = searchNodes, quiesces = quiesceNodes;
    EXPECT_GT(nodes, 0);
    EXPECT_EQ(totalSearchNodes, 0);
    EXPECT_TRUE(gameBoard.isLegalMove(choose()));
    EXPECT_EQ(totalSearchNodes, nodes);
    EXPECT_EQ(totalQuiesceNodes, quiesces);
    // A new game clears the totals and the decisive ply.
    decisivePly = 12;
    gameBoard.reset();
    EXPECT_EQ(totalSearchNodes, 0);
    EXPECT_EQ(totalQuiesceNodes, 0);
    EXPECT_EQ(totalThinkTime, 0);
    EXPECT_EQ(decisivePly, 0);
    maxDepth = 0;
}

TEST(MoveChoice, RestartingClearsTheTable) {
    setUpGame(nullptr);
    transStore(gameBoard, 8, NO_MOVE, 10, -100, 100);
    ASSERT_NE(transProbe(gameBoard), nullptr);
    restartThinking();
    EXPECT_EQ(transProbe(gameBoard), nullptr);
    EXPECT_EQ(stopSearch, 1);
    EXPECT_EQ(searchAgain, 1);
    stopSearch = searchAgain = 0;
    maxDepth = 0;
}
