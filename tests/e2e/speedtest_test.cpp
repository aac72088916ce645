/*
 * Runs the engine's speedtest mode and checks that the make/unmake, eval and move generation
 * timings are reported in that order, since each expect reads on from the last match. Speeds vary
 * by machine, so only the counts are compared.
 */
#include <gtest/gtest.h>

#include "e2e/engine.h"

TEST(SpeedTest, CountsOverAStoredGame) {
    TempDir dir;
    Engine engine(dir, {"speedtest", dataFile("forty.bpgn")});
    engine.expect("Game stored, starting makeUnmake speed test ... \n");
    engine.expect("400000 make/unmake at ");
    engine.expect(" make/unmake per second. \n");
    engine.expect("starting eval() speed test ... \n800000 eval() at ");
    engine.expect("starting MoveGen speed test ... \n800000 MoveGen at ", 30000);
    EXPECT_EQ(engine.wait(30000), 0);
}

TEST(SpeedTest, UsageIllegalMoveAndMissingFile) {
    TempDir dir;
    {
        Engine engine(dir, {"speedtest"});
        engine.expect("Usage:\nquillbrae speedtest <input file>");
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        dir.write("bad.bpgn", "1A. e4 1a. e5 2A. Ke3 2a. Nc6\n");
        Engine engine(dir, {"speedtest", dir.path() + "/bad.bpgn"});
        engine.expect("1.e4 e5 2.Illegal move in file: Ke3\n");
        // Just e4 and e5 are stored, which makes 10000 rounds for each move; counting the Nc6
        // after the illegal move would give 30000.
        engine.expect("20000 make/unmake at ");
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        Engine engine(dir, {"speedtest", dir.path() + "/missing.bpgn"});
        EXPECT_EQ(engine.wait(), 1);
        EXPECT_NE(engine.errors().find("missing.bpgn"), std::string::npos);
    }
}
