// The perft command-line mode: its report, its variants and its refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct EngineRun {
    int status;
    std::vector<std::string> out;  // standard output, banner lines dropped
    std::string err;
};

// Runs the engine with the arguments (already quoted for the shell).
static EngineRun runEngine(const std::string& arguments) {
    // Tests run in parallel: each run gets its own file for standard error.
    char errName[] = "/tmp/qb-perft-stderr-XXXXXX";
    int fd = mkstemp(errName);
    EXPECT_GE(fd, 0);
    close(fd);
    const std::string errPath = errName;
    std::string command = std::string("'") + QUILLBRAE_BIN + "' " + arguments + " 2>" + errPath;
    EngineRun r;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_TRUE(pipe);
    char line[512];
    bool reportStarted = false;
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        // The report starts after the banner with the first "<move>: <count>" or "Nodes:" line.
        if (!reportStarted && s.find(": ") == std::string::npos) continue;
        reportStarted = true;
        r.out.push_back(s);
    }
    int raw = pipe ? pclose(pipe) : -1;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    r.err = text.str();
    std::remove(errPath.c_str());
    return r;
}

TEST(PerftMode, ReportsEveryRootMoveInLegalOrder) {
    EngineRun r = runEngine("perft 3");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 22u);
    EXPECT_EQ(r.out[0], "d2d3: 539");
    EXPECT_EQ(r.out[3], "e2e4: 600");
    EXPECT_EQ(r.out[4], "b1a3: 400");
    EXPECT_EQ(r.out[20], "Nodes: 8902");
    EXPECT_EQ(r.out[21].compare(0, 6, "Time: "), 0);
    EXPECT_EQ(r.out[21].substr(r.out[21].size() - 3), " ms");
}

static unsigned long long total(const EngineRun& r) {
    for (const auto& line : r.out)
        if (line.compare(0, 7, "Nodes: ") == 0) return std::strtoull(line.c_str() + 7, nullptr, 10);
    ADD_FAILURE() << "no Nodes line";
    return 0;
}

TEST(PerftMode, PositionAndVariant) {
    // White can take on d5; at the third ply crazyhouse lets it drop the pawn, bughouse not.
    const std::string fen = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR[] w KQkq d6 0 2";
    EngineRun crazyhouse = runEngine("perft 3 '" + fen + "'");
    EngineRun bughouse = runEngine("perft 3 '" + fen + "' bughouse");
    EngineRun words = runEngine("perft 3 " + fen + " bughouse");  // the FEN as separate words
    ASSERT_EQ(crazyhouse.status, 0) << crazyhouse.err;
    ASSERT_EQ(bughouse.status, 0) << bughouse.err;
    ASSERT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(crazyhouse.out.size(), bughouse.out.size());
    EXPECT_GT(total(crazyhouse), total(bughouse));
    EXPECT_EQ(total(words), total(bughouse));
}

TEST(PerftMode, RefusesMalformedInput) {
    for (const char* arguments : {"perft", "perft x", "perft -1", "perft 2x", "perft 2 'not a fen'",
                                  "perft 2 '8/8/8/8/8/8/8/8[] w - - 0 1'"}) {
        EngineRun r = runEngine(arguments);
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << arguments << ": " << r.err;
        for (const auto& line : r.out) EXPECT_EQ(line.find("Nodes"), std::string::npos) << arguments;
    }
}
