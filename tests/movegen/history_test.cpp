/*
 * Plants a favourite square in the engine's shared search history, then checks that quiet moves
 * follow it only when that history is passed in and that a new game restores the initial values.
 */
#include "board/notation.h"
#include "driver/startup.h"
#include "engine/engine.h"
#include "movegen/history.h"
#include "partner/movechoice.h"
#include "search/search.h"
#include "support.h"

TEST(HistoryTargets, PreferredDropSquaresComeFirstUntilANewGame) {
    TestBoard b("4k3/8/8/8/8/8/8/4K3[N] w - - 0 1");
    Move list[MOVE_LIST_SIZE];
    History& history = engine().search().history;
    // Squares count up the ranks, file by file, so f3 is 5 * 8 + 2 = 42.
    history.targets[KNIGHT][WHITE][1] = 1ULL << 42;  // f3
    history.count[42][KNIGHT][WHITE][1] = 9;
    generateQuietMoves(*b, list, history);
    EXPECT_EQ(moveText(list[0]), "N@f3");
    generateQuietMoves(*b, list);  // outside a search the history is the initial one
    EXPECT_NE(moveText(list[0]), "N@f3");
    engine().forgetGame();  // a new game forgets the history
    EXPECT_EQ(history.targets[KNIGHT][WHITE][1], 0u);
    EXPECT_EQ(history.count[42][KNIGHT][WHITE][1], 0u);
    EXPECT_EQ(history.targets[KING][BLACK][0], 0x0000003C3C000000ULL);
}
