/*
 * Drives the main loop one pass at a time and checks what a pass writes by itself, without a
 * command asking for it: the lines between games, the request that the partner sit, and the output
 * of an analysis. Waiting is simulated by moving the start time of the move back, so no test has
 * to sleep.
 */
#include "board/clock.h"
#include "board/game.h"
#include "driver/startup.h"
#include "driver_support.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/search.h"

using MainLoopTest = DriverTest;

TEST_F(MainLoopTest, GameEndLinesGoOutOnceBetweenGames) {
    const std::string gameEnd =
        "tellics gameend1\ntellics gameend2\ntellics gameend3\ntellics gameend4\n";
    // Having no game in progress is not enough: the lines stay back until "xboard" has been
    // received.
    engine().modes.gameInProgress = 0;
    mainLoopPass();
    EXPECT_EQ(capture.text(), "");
    run("xboard");
    mainLoopPass();
    mainLoopPass();
    EXPECT_EQ(capture.text(), gameEnd);
    run("reset");
    run("result 1-0");
    mainLoopPass();
    mainLoopPass();
    EXPECT_EQ(capture.text(),
              "tellics kibitz Hello from Quillbrae 2b.Tarn20091107d.LatestXY \n" + gameEnd);
    // Not while a partner is known or while analysing.
    for (int* flag : {&engine().driver.partnerPresent, &engine().modes.analyzeMode}) {
        run("reset");
        run("result 1-0");
        *flag = 1;
        mainLoopPass();
        *flag = 0;
    }
    // Drops what the two rounds wrote. The next pass shows that the lines were only held back
    // while a flag was set, not lost.
    capture.text();
    mainLoopPass();
    EXPECT_EQ(capture.text(), gameEnd);
}

TEST_F(MainLoopTest, BughouseAsksPartnerToSitOnceAfterTenSeconds) {
    run("variant bughouse");
    mainLoopPass();
    EXPECT_EQ(capture.text(), " \n");
    // One millisecond past the ten seconds; the second pass below must not ask again.
    engine().game.moveStartTime = clockMs() - 10001;
    mainLoopPass();
    mainLoopPass();
    EXPECT_EQ(capture.text(), "tellics ptell sit (my opponent is waiting for something)\n");
    EXPECT_EQ(engine().search().timeManager.budget(), UNLIMITED_BUDGET);
    // Not when the partner sits already, nor in crazyhouse.
    run("variant bughouse");
    engine().control.partnerSitting = 1;
    engine().game.moveStartTime = clockMs() - 10001;
    mainLoopPass();
    engine().control.partnerSitting = 0;
    run("reset");
    engine().game.moveStartTime = clockMs() - 10001;
    mainLoopPass();
    // Only the blank lines are left, so neither pass asked the partner to sit.
    EXPECT_EQ(capture.text(), " \n \n");
}

TEST(CommandFile, DirectoryIsNotReadForever) {
    OutputCapture capture;
    // A read that never ended would show as a hanging test, not as a failed comparison.
    readCommandFile(engine(), "");
    EXPECT_EQ(capture.text(), "");
}

// An analysis searched to its depth limit is not searched again and again: the engine waits for
// the next command, and any line ends the wait.
TEST_F(MainLoopTest, AnAnalysisAtItsDepthLimitWaitsForTheNextCommand) {
    run("sd 3");
    run("analyze");
    EXPECT_TRUE(mainLoopPass());
    EXPECT_EQ(engine().waiting, Engine::Waiting::NEXT_COMMAND);
    EXPECT_NE(capture.text(), "");
    // A pass returns true when it searched and false when it had nothing to do.
    EXPECT_FALSE(mainLoopPass());
    EXPECT_EQ(capture.text(), "");
    run("e2e4");
    EXPECT_EQ(engine().waiting, Engine::Waiting::NOTHING);
    EXPECT_TRUE(mainLoopPass());
    EXPECT_NE(capture.text(), "");
    // Ends the analysis and takes back the depth limit of 3, so neither stays set on the engine.
    run("exit");
    run("sd 0");
}
