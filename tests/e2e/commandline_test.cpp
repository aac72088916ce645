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
