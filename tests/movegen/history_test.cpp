#include "board/notation.h"
#include "movegen/history.h"
#include "driver/startup.h"
#include "support.h"

TEST(HistoryTargets, PreferredDropSquaresComeFirstUntilReset) {
    TestBoard b("4k3/8/8/8/8/8/8/4K3[N] w - - 0 1");
    Move list[MOVE_LIST_SIZE];
    historyTargets[KNIGHT][WHITE][1] = 1ULL << 42;  // f3
    historyCount[42][KNIGHT][WHITE][1] = 9;
    generateQuietMoves(*b, list);
    EXPECT_EQ(moveText(list[0]), "N@f3");
    resetPerGameState();  // a new game forgets the history
    EXPECT_EQ(historyTargets[KNIGHT][WHITE][1], 0u);
    EXPECT_EQ(historyCount[42][KNIGHT][WHITE][1], 0u);
    EXPECT_EQ(historyTargets[KING][BLACK][0], 0x0000003C3C000000ULL);
}
