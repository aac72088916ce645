/*
 * Runs the engine's test mode on game files and checks its suggestions, its statistics and its
 * exit code. Each expect call returns the text ahead of its match and reads on from there, so the
 * calls must follow the order of the output. The settings file is written before the engine
 * starts.
 */
#include <gtest/gtest.h>

#include "e2e/engine.h"

// A shallow search keeps every position quick.
static void shallow(const TempDir& dir) { dir.write(SETTINGS_NAME, "sd 2\n"); }

TEST(PositionTest, ChosenPositionThenMateAndStatistics) {
    TempDir dir;
    shallow(dir);
    // Position 2 with BLACK is the one after White's second move.
    Engine engine(dir, {"test", dataFile("mate.bpgn"), "2", "BLACK"});
    std::string before = engine.expect("Quillbrae suggests:");
    EXPECT_NE(before.find("1.e4 e5 2.Bc4 \n\n"), std::string::npos) << before;
    EXPECT_NE(before.find("Found move:"), std::string::npos) << before;
    std::string rest = engine.expect("mNPS             : ");
    EXPECT_NE(rest.find("Nc6 3.Qh5 Nf6 4.1-0 {White Mates}\n"), std::string::npos) << rest;
    // The rest of the game is printed after the suggestion, but without a second one: only the
    // chosen position was searched.
    EXPECT_EQ(rest.find("Quillbrae suggests:"), std::string::npos) << rest;
    EXPECT_NE(rest.find("\n\n Searches overall: "), std::string::npos) << rest;
    // The one search the test ran is counted.
    EXPECT_EQ(rest.find(" Searches overall: 0\n"), std::string::npos) << rest;
    EXPECT_NE(rest.find("QSearches overall: "), std::string::npos) << rest;
    EXPECT_NE(rest.find("ClockTicks       : "), std::string::npos) << rest;
    EXPECT_EQ(engine.wait(), 0);
}

TEST(PositionTest, EveryPositionWhenNoneIsChosen) {
    TempDir dir;
    shallow(dir);
    dir.write("short.bpgn", "1A. e4 {x} 1a. e5 2A. Nf3\n");
    Engine engine(dir, {"test", dir.path() + "/short.bpgn", "7"});
    std::string all = engine.expect("  EOF \n\n", 30000);
    size_t searches = 0;
    for (size_t at = all.find("Quillbrae suggests:"); at != std::string::npos;
         at = all.find("Quillbrae suggests:", at + 1))
        searches++;
    // A number without a colour chooses nothing: e4, e5 and Nf3 give one suggestion each, so 3
    // despite the 7.
    EXPECT_EQ(searches, 3u) << all;
    EXPECT_EQ(all.find("Searches overall"), std::string::npos);
    EXPECT_EQ(engine.wait(), 0);
}

TEST(PositionTest, UsageIllegalMoveAndMissingFile) {
    TempDir dir;
    shallow(dir);
    {
        Engine engine(dir, {"test"});
        engine.expect("Usage:\nquillbrae test <input file> <positionNr*> <Color*>  * = optional");
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        dir.write("bad.bpgn", "1A. e4 1a. e5 2A. Ke3\n");
        // Ke3 is two squares from e1. The bad move is reported although position 9 is chosen, and
        // the exit code stays 0, unlike the 1 for a missing file.
        Engine engine(dir, {"test", dir.path() + "/bad.bpgn", "9", "WHITE"});
        engine.expect("1.e4 e5 2.Illegal move in file: Ke3\n");
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        Engine engine(dir, {"test", dir.path() + "/missing.bpgn"});
        EXPECT_EQ(engine.wait(), 1);
        EXPECT_NE(engine.errors().find("missing.bpgn"), std::string::npos);
    }
}
