#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "search/host.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

namespace {

// An engine of its own, with the smallest tables, at the start of a new game.
std::unique_ptr<Engine> freshEngine() {
    initTestTables();
    auto e = std::make_unique<Engine>(quietSearchHost());
    std::string told;
    EXPECT_EQ(allocateTables(e->tables, MIN_TABLE_BYTES, told), 0) << told;
    e->newGame();
    return e;
}

}  // namespace

// Two engines in one process keep apart what a game is made of: the moves played, the table
// and its generation, the settings, the steering flags and what each one's search looks at.
TEST(Engine, TwoEnginesDoNotShareAGame) {
    auto first = freshEngine(), second = freshEngine();
    const uint64_t start = second->board.hashKey;
    const int generation = second->tables.trans.generation();

    ASSERT_EQ(first->playMove(parseMove(first->board, "e2e4")), Engine::Played::PLAYED);
    ASSERT_EQ(first->playMove(parseMove(first->board, "e7e5")), Engine::Played::PLAYED);
    EXPECT_EQ(first->board.ply(), 3);
    EXPECT_EQ(second->board.ply(), 1);
    EXPECT_EQ(second->board.hashKey, start);
    EXPECT_EQ(second->tables.trans.generation(), generation);

    first->settings.searchStyle = STYLE_CLASSIC;
    first->control.partnerSitting = 1;
    first->modes.forceMode = 1;
    EXPECT_EQ(second->settings.searchStyle, STYLE_MODERN);
    EXPECT_TRUE(second->searchLimits().piecesMayArrive);
    EXPECT_EQ(second->modes.forceMode, 0);

    // Each search starts from its own game and fills its own table.
    SearchLimits limits = first->searchLimits();
    limits.depth = 3;
    const Engine::Found one = first->go(limits);
    EXPECT_TRUE(isLegalMove(first->board, one.move));
    EXPECT_EQ(first->search().board.ply(), 3);
    EXPECT_TRUE(transProbe(first->tables.trans, first->board));
    EXPECT_FALSE(transProbe(second->tables.trans, first->board));

    ASSERT_EQ(second->playMove(parseMove(second->board, "d2d4")), Engine::Played::PLAYED);
    limits = second->searchLimits();
    limits.depth = 3;
    const Engine::Found two = second->go(limits);
    EXPECT_TRUE(isLegalMove(second->board, two.move));
    EXPECT_EQ(second->search().board.hashKey, second->board.hashKey);
    EXPECT_EQ(first->board.ply(), 3);
    EXPECT_EQ(first->board.pieceOn(35), PAWN);  // e4, not touched by the other game's d4
    EXPECT_EQ(first->board.pieceOn(27), EMPTY);  // d4
}

// A new game forgets what the last one left: its moves, the partner's flags, sitting, force
// mode, the interface's clock reports and the game's counts.
TEST(Engine, NewGameForgetsTheLastGame) {
    auto e = freshEngine();
    ASSERT_EQ(e->playMove(parseMove(e->board, "e2e4")), Engine::Played::PLAYED);
    e->control.sitting = e->control.partnerSitting = e->control.partnerSaidGo = 1;
    e->chooser.sittingAnnounced = e->chooser.askedPartnerToSit = 1;
    e->chooser.totalSearchNodes = 1000;
    e->modes.forceMode = 1;
    e->settings.clockGiven = 1;
    e->driver.reportedClocks.engineReported = 1;
    e->game.decisivePly = 40;
    const unsigned games = e->chooser.gamesStarted;
    e->newGame();
    EXPECT_EQ(e->board.ply(), 1);
    EXPECT_EQ(e->control.sitting + e->control.partnerSitting + e->control.partnerSaidGo, 0);
    EXPECT_EQ(e->chooser.sittingAnnounced + e->chooser.askedPartnerToSit, 0);
    EXPECT_EQ(e->chooser.totalSearchNodes, 0);
    EXPECT_EQ(e->modes.forceMode + e->settings.clockGiven + e->driver.reportedClocks.engineReported, 0);
    EXPECT_EQ(e->game.decisivePly, 0);
    EXPECT_EQ(e->chooser.gamesStarted, games + 1);
}

// A move that mates ends the game outside analysis; an illegal one changes nothing.
TEST(Engine, PlayMoveTellsTheEndOfTheGame) {
    auto e = freshEngine();
    for (const char* m : {"f2f3", "e7e5", "g2g4"})
        ASSERT_EQ(e->playMove(parseMove(e->board, m)), Engine::Played::PLAYED) << m;
    const uint64_t before = e->board.hashKey;
    EXPECT_EQ(e->playMove(parseMove(e->board, "e1e2")), Engine::Played::REFUSED);
    EXPECT_EQ(e->board.hashKey, before);
    e->modes.gameInProgress = 1;
    EXPECT_EQ(e->playMove(parseMove(e->board, "d8h4")), Engine::Played::MATE);
    EXPECT_EQ(e->modes.gameInProgress, 0);
    EXPECT_EQ(e->modes.forceMode, 1);
}

// Each engine runs the searches of its game on a thread of its own, the same one each time,
// not on the caller's nor on another engine's.
TEST(Engine, SearchesOnAThreadOfItsOwn) {
    FreshEngine one, two;
    auto searchThread = [](Engine& e) {
        std::thread::id id;
        e.runSearch([&] { id = std::this_thread::get_id(); });
        return id;
    };
    const std::thread::id first = searchThread(*one);
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(searchThread(*one), first);
    EXPECT_NE(searchThread(*two), first);
}
