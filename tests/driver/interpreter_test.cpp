/*
 * Feeds command lines to the interpreter and checks what they change in the engine: the game and
 * its variant, sides and modes, clocks, parameters, hands and learned scores. The fixture resets
 * the game before each test and discards what that printed, so a test begins at ply 1 with the
 * engine as Black. Rows of a case table share one engine, so a test either sets the fields it
 * depends on before each row or runs the rows as one sequence. The last test differs: it asks
 * lineSteering how a line would affect a running search, without running that line.
 */
#include <climits>

#include "board/clock.h"
#include "board/game.h"
#include "driver/clocks.h"
#include "driver/playmove.h"
#include "driver_support.h"
#include "engine/engine.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "partner/movechoice.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"

using InterpreterTest = DriverTest;

TEST_F(InterpreterTest, OnlyVariantAndResetStartAGame) {
    // The crazyhouse column counts for rows that start a game; for "new" it is not looked at. An
    // unknown or missing variant name still starts a crazyhouse game.
    const struct {
        const char* line;
        int inProgress;
        int crazyhouse;
    } cases[] = {
        {"new", 0, 1},
        {"variant bughouse", 1, 0},
        {"variant crazyhouse", 1, 1},
        {"variant suicide", 1, 1},
        {"variant", 1, 1},
        {"reset", 1, 1},
    };
    for (const auto& c : cases) {
        engine().modes.gameInProgress = 0;
        // Beginning from bughouse shows that the crazyhouse rows really switch the rules rather
        // than find them already set.
        engine().board.setVariant(Variant::BUGHOUSE);
        run(c.line);
        EXPECT_EQ(engine().modes.gameInProgress, c.inProgress) << c.line;
        if (c.inProgress) {
            EXPECT_EQ(engine().board.crazyhouse(), bool(c.crazyhouse)) << c.line;
        }
    }
    // The bughouse rules leave a capture out of the capturer's hand.
    run("variant bughouse");
    for (const char* move : {"e2e4", "d7d5", "e4d5"}) run(move);
    EXPECT_EQ(engine().board.handCount(WHITE, PAWN), 0);
    run("reset");
    for (const char* move : {"e2e4", "d7d5", "e4d5"}) run(move);
    EXPECT_EQ(engine().board.handCount(WHITE, PAWN), 1);
}

TEST_F(InterpreterTest, GameOverAndNewGameClearState) {
    run("e2e4");
    run("result 1-0");
    EXPECT_EQ(engine().modes.gameInProgress, 0);
    EXPECT_EQ(engine().control.stopSearch, 1);
    EXPECT_EQ(engine().chooser.moveNow, 1);
    // Words that merely begin with "result" end the game too, but the match is case-sensitive:
    // "Result" falls through to the move parser and is refused.
    for (const char* word : {"results", "result2"}) {
        engine().modes.gameInProgress = 1;
        run(word);
        EXPECT_EQ(engine().modes.gameInProgress, 0) << word;
    }
    engine().modes.gameInProgress = 1;
    run("Result");
    EXPECT_EQ(engine().modes.gameInProgress, 1);
    // The capture was last emptied in the set-up, so this also requires that the commands before
    // it printed nothing.
    EXPECT_EQ(capture.text(), "Illegal move: Result\n");

    // Leaves traces of an old game behind, so that the reset has something to clear.
    engine().modes.forceMode = 1;
    engine().driver.gameEndSent = 1;
    run("reset");
    EXPECT_EQ(engine().board.ply(), 1);
    EXPECT_EQ(engine().modes.forceMode, 0);
    EXPECT_EQ(engine().driver.gameEndSent, 0);
    EXPECT_EQ(engine().game.computerColor(), BLACK);
}

// The table's generation moves with the game: on at a new game and a move, back at a take-back.
TEST_F(InterpreterTest, TheTableGenerationFollowsTheGame) {
    // The rows form one sequence, and each number is an offset from the generation at the start.
    // "remove" takes back two moves, 3 to 1; the "undo" after it finds no move left and changes
    // nothing.
    const struct {
        const char* command;
        int generation;
    } steps[] = {{"reset", 1}, {"force", 1}, {"e2e4", 2}, {"e7e5", 3}, {"undo", 2}, {"e7e5", 3},
                 {"remove", 1}, {"undo", 1}, {"variant crazyhouse", 2}};
    const int start = engine().tables.trans.generation();
    for (const auto& step : steps) {
        run(step.command);
        // The generation wraps within 0 to 7: from a start of 6, an offset of 3 gives 9 & 7 = 1.
        EXPECT_EQ(engine().tables.trans.generation(), (start + step.generation) & 7) << step.command;
    }
}

TEST_F(InterpreterTest, SidesGoForceAndAnalyze) {
    // "go" gives the engine the side to move, here White, and asks for a search.
    run("go");
    EXPECT_EQ(engine().game.computerColor(), WHITE);
    EXPECT_EQ(engine().control.searchAgain, 1);
    run("force");
    EXPECT_EQ(engine().modes.forceMode, 1);
    run("e2e4");
    run("analyze");
    EXPECT_EQ(engine().modes.analyzeMode, 1);
    EXPECT_EQ(engine().modes.forceMode, 0);
    // Analysis follows the side to move through moves and take-backs.
    run("e7e5");
    EXPECT_EQ(engine().game.computerColor(), WHITE);
    run("undo");
    EXPECT_EQ(engine().game.computerColor(), BLACK);
    run("force");
    EXPECT_EQ(engine().modes.analyzeMode, 0);
    // After the undo, e2e4 is the last move, so Black is to move and e3 is the en passant square.
    // Handing the move to White has to clear that square, and the engine gets the side not to
    // move.
    run("white");
    EXPECT_EQ(engine().board.sideToMove(), WHITE);
    EXPECT_EQ(engine().game.computerColor(), BLACK);
    EXPECT_EQ(engine().board.enPassant, NO_EN_PASSANT);
    run("black");
    EXPECT_EQ(engine().board.sideToMove(), BLACK);
    EXPECT_EQ(engine().game.computerColor(), WHITE);
    // Without a game in progress "go" must not set the engine playing; it ends up in force mode.
    engine().modes.gameInProgress = 0;
    run("go");
    EXPECT_EQ(engine().modes.forceMode, 1);
}

TEST_F(InterpreterTest, ReportedClocksFollowTheRoles) {
    // Clocks arrive in hundredths of a second and are kept in thousandths, so 6000 becomes 60000.
    // "time" is the engine's clock, Black here, and "otim" the opponent's; a missing number counts
    // as 0.
    run("time 6000");
    run("otim");
    EXPECT_EQ(engine().game.timeLeft(BLACK), 60000);
    EXPECT_EQ(engine().game.timeLeft(WHITE), 0);
    run("time 3000");
    run("otim 4500");
    // "go" makes the engine White after the clocks arrived.
    run("go");
    // The reports are remembered by role, not by colour. With the engine now White, its 3000
    // belongs to White and the opponent's 4500 to Black.
    applyReportedClocks(engine());
    EXPECT_EQ(engine().game.timeLeft(WHITE), 30000);
    EXPECT_EQ(engine().game.timeLeft(BLACK), 45000);
    // Ten times this number does not fit an int, so the clock stops at INT_MAX instead of
    // wrapping.
    run("time 99999999999");
    EXPECT_EQ(engine().game.timeLeft(WHITE), INT_MAX);
    // A new game forgets the reports.
    run("reset");
    applyReportedClocks(engine());
    EXPECT_EQ(engine().game.timeLeft(WHITE), 60000);
    EXPECT_EQ(engine().game.timeLeft(BLACK), 60000);
}

TEST_F(InterpreterTest, ParameterCommandsSetTheirParameter) {
    // Each row points at the variable its command must write. The first number on the line counts,
    // so "sd 8 9" gives 8, and a missing or unreadable one gives 0. For "rating" the result is the
    // first minus the second, 1900 - 1750 = 150.
    const struct {
        const char* line;
        int* parameter;
        int value;
    } cases[] = {
        {"sd 8 9", &engine().settings.maxDepth, 8},          {"nullreduct 2", &engine().settings.params.nullReduct, 2},
        {"capext 1", &engine().settings.params.capExt, 1},          {"checkext 5", &engine().settings.params.checkExt, 5},
        {"forceext 0", &engine().settings.params.forceExt, 0},      {"qvalue 400", &pieceValue[QUEEN], 400},
        {"rvalue 210", &pieceValue[ROOK], 210}, {"bvalue -5", &pieceValue[BISHOP], -5},
        {"nvalue x", &pieceValue[KNIGHT], 0}, {"bcfactor 4", &evalWeights.bcFactor, 4},
        {"nkfactor", &evalWeights.nkFactor, 0},        {"rating 1900 1750", &engine().modes.ratingDifference, 150},
        // Values far out of range stop at the limit instead of overflowing the evaluation.
        {"nkfactor -99999999", &evalWeights.nkFactor, -100000}, {"qvalue 2222222222222", &pieceValue[QUEEN], 100000},
    };
    for (const auto& c : cases) {
        // Piece values and evaluation weights live outside the engine object, so a changed one
        // would carry over into later tests if it were not put back.
        int saved = *c.parameter;
        run(c.line);
        EXPECT_EQ(*c.parameter, c.value) << c.line;
        *c.parameter = saved;
    }
    EXPECT_EQ(capture.text(), "");
}

TEST_F(InterpreterTest, DefactorRebuildsTablesAndPositionalSum) {
    run("e2e4");
    run("e7e5");
    int before = squareTable[WHITE][QUEEN][SQ_D1];
    run("defactor 3");
    // The factor goes from 2 to 3, so entries grow by 3/2: a 10 would become 15, as 15 * 2 = 10 *
    // 3. Multiplying both sides avoids a rounded division.
    EXPECT_EQ(squareTable[WHITE][QUEEN][SQ_D1] * 2, before * 3);
    EXPECT_TRUE(summariesExact(engine().board));
    run("defactor 2222222222222");
    EXPECT_EQ(evalWeights.deFactor, 100000);
    EXPECT_TRUE(summariesExact(engine().board));
    // Returns the shared weight and the tables built from it to the factor of 2 that other tests
    // start with.
    run("defactor 2");
    EXPECT_TRUE(summariesExact(engine().board));
}

TEST_F(InterpreterTest, HoldingSetsBughouseHands) {
    // Crazyhouse hands come from captures on the board, so the command is ignored there. In
    // bughouse the first bracket fills White's hand and the second Black's.
    run("holding [PNB] []");
    EXPECT_EQ(engine().board.handCount(WHITE, PAWN), 0);
    run("variant bughouse");
    run("holding [PNB] [qq]");
    EXPECT_EQ(engine().board.handCount(WHITE, PAWN), 1);
    EXPECT_EQ(engine().board.handCount(WHITE, KNIGHT), 1);
    EXPECT_EQ(engine().board.handCount(WHITE, BISHOP), 1);
    EXPECT_EQ(engine().board.handCount(BLACK, QUEEN), 2);
    EXPECT_TRUE(summariesExact(engine().board));
    run("holding [PK] []");  // a king is no piece to hold: the hands stay
    EXPECT_EQ(engine().board.handCount(WHITE, PAWN), 1);
}

TEST_F(InterpreterTest, ResultTeachesFinishedCrazyhouseGames) {
    std::string told;
    ASSERT_EQ(allocateTables(engine().tables, MIN_TABLE_BYTES, told), 0);
    capture.text();
    // A win for the engine is worth 120 and a loss -120, less a fifth of the rating difference,
    // which is first cut to 500. So 700 gives 120 - 100 = 20, and -40 with a loss gives -120 + 8 =
    // -112. A draw teaches nothing but still cuts the rating; bughouse or disabled learning leaves
    // it alone.
    const struct {
        bool bughouse, learning;
        int rating, engine;
        const char* result;
        int value;  // 0: nothing is learned
        int ratingAfter;
    } cases[] = {
        {false, true, 700, WHITE, "1-0", 120 - 100, 500},
        {false, true, -40, WHITE, "0-1", -120 + 8, -40},
        {false, true, 0, BLACK, "1-0", -120, 0},
        {false, true, 0, BLACK, "0-1", 120, 0},
        {false, true, 700, BLACK, "1/2-1/2", 0, 500},
        {true, true, 700, WHITE, "1-0", 0, 700},
        {false, false, 700, WHITE, "1-0", 0, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.result << " rating " << c.rating);
        run(c.bughouse ? "variant bughouse" : "reset");
        engine().modes.learnEnabled = c.learning;
        engine().modes.ratingDifference = c.rating;
        // Has to follow the new game, which makes the engine Black.
        engine().game.setComputerColor(c.engine);
        // The key of the last position the opponent had to move in.
        uint64_t faced = 0;
        for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6"}) {
            // Read before the move is made. With the engine as White the last such position is the
            // one after g1f3, with the engine as Black the one after e7e5.
            if (engine().board.sideToMove() != c.engine) faced = engine().board.hashKey;
            run(move);
        }
        LearnEntry& entry = engine().tables.learn.slotOf(faced, otherColor(c.engine));
        // The score is compared exactly below, so whatever the slot held before must not count.
        entry.score = 0;
        run((std::string("result ") + c.result).c_str());
        EXPECT_EQ(engine().modes.ratingDifference, c.ratingAfter);
        // Learning leaves the board at the starting position, ply 1. Where nothing is learned the
        // four moves stay on it, ply 5.
        EXPECT_EQ(engine().board.ply(), c.value ? 1 : 5);
        // Learned, then aged by a hundredth.
        if (c.value) {
            EXPECT_EQ(entry.score, c.value - c.value / 100);
        }
    }
    engine().modes.learnEnabled = 0;
    engine().modes.ratingDifference = 0;
}

// Each face's table says what a line does to a running search; the second protocol refines the
// first, where such words are moves, and some commands steer by the state they find.
TEST_F(InterpreterTest, LinesSteerARunningSearchByTheirFacesTable) {
    using S = Steer;
    // Pairs of rows with the same line show what the answer hangs on: "exit" stops a search under
    // the second protocol only while analysing, and "holding" restarts one in bughouse but leaves
    // a crazyhouse search alone.
    const struct {
        int protocol;  // 1, 2, or 0 for UCI
        bool bughouse, analysing;
        const char* line;
        Steer steer;
    } cases[] = {
        {1, false, false, "ping 4", S::INTERRUPT},       {2, false, false, "ping 4", S::NONE},
        {1, false, false, "new", S::NONE},               {2, false, false, "new", S::STOP},
        {1, false, false, ".", S::INTERRUPT},            {2, false, false, ".", S::ANSWER},
        {1, false, false, "exit", S::STOP},              {2, false, false, "exit", S::NONE},
        {2, false, true, "exit", S::STOP},               {2, false, false, "result 1-0", S::STOP},
        {1, false, false, "time 3000", S::NONE},         {2, false, false, "usermove e2e4", S::INTERRUPT},
        {1, false, false, "e2e4", S::INTERRUPT},         {1, false, false, "?", S::STOP},
        {1, false, false, "sd 6", S::RESTART},           {2, false, false, "memory 32", S::RESTART},
        {2, false, false, "cores 2", S::NONE},           {1, false, false, "holding [Q] []", S::NONE},
        {1, true, false, "holding [Q] []", S::RESTART},  {1, true, false, "ptell help", S::WAIT},
        {1, true, false, "ptell sit", S::RESTART},       {1, false, false, "  ", S::WAIT},
        {0, false, false, "isready", S::ANSWER},         {0, false, false, "stop", S::ANSWER},
        {0, false, false, "position startpos", S::WAIT}, {0, false, false, "quit", S::STOP},
    };
    Engine& e = engine();
    for (const auto& c : cases) {
        run(c.bughouse ? "variant bughouse" : "reset");
        // Set after the new game has begun, so that its clearing of modes cannot undo the row's
        // state.
        e.modes.analyzeMode = c.analysing;
        e.driver.protocolVersion = c.protocol == 2 ? 2 : 1;
        e.driver.uciMode = c.protocol == 0;
        EXPECT_EQ(lineSteering(c.line), c.steer) << c.protocol << " " << c.line;
    }
    e.modes.analyzeMode = 0;
    e.driver.protocolVersion = 1;
    e.driver.uciMode = 0;
}
