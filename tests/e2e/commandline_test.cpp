#include <gtest/gtest.h>

#include <string>

#include "engine.h"

// --help and --version answer and exit without starting the engine (no transcript).
TEST(CommandLine, HelpAndVersionExitAtOnce) {
    const struct {
        const char* arg;
        std::vector<const char*> shown;
    } cases[] = {
        {"--help", {"Usage:", "perft", "test", "speedtest", "-hash", ".ini", ".bin", ".txt"}},
        {"--version", {"Quillbrae 2b.Tarn20091107d.LatestXY\n"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Engine engine(dir, {c.arg});
        EXPECT_EQ(engine.wait(), 0) << c.arg;
        std::string out = engine.pending(0);
        for (const char* text : c.shown) EXPECT_NE(out.find(text), std::string::npos) << c.arg << ": " << text;
        EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
        EXPECT_EQ(dir.read(LOG_NAME), "") << c.arg;
    }
}

// A negative number on the command line is the value of the command before it, not a command.
TEST(CommandLine, ANegativeValueBelongsToItsCommand) {
    auto foundScore = [](const char* tempo) {
        TempDir dir;
        Engine engine(dir, {"-zh_tempo", tempo, "-sd", "1"});
        engine.send("xboard\nnew\nvariant crazyhouse\ngo\n");
        const std::string out = engine.expect("\nmove ");
        EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
        engine.quit();
        // "Found move: MOVE SCORE ..."
        const size_t at = out.find("Found move: ");
        const size_t score = at == std::string::npos ? at : out.find(' ', at + 12);
        return score == std::string::npos ? 0 : std::atoi(out.c_str() + score + 1);
    };
    // The side to move's tempo counts against White after its move; the drawn parameters
    // move the score a little from run to run.
    EXPECT_GT(foundScore("-1000") - foundScore("0"), 700);
}
