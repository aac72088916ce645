// Pondering on the opponent's time and analysis mode over the pipes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine.h"

// A thinking line's iteration and the first move of its line, or false for another line.
static bool parseThinking(const std::string& line, int& iteration, std::string& first) {
    int score, centiseconds;
    long long nodes;
    char move[8];
    if (std::sscanf(line.c_str(), "%d %d %d %lld %7s", &iteration, &score, &centiseconds, &nodes, move) != 5)
        return false;
    first = move;
    return true;
}

// Reads up to the first thinking line that wanted(iteration, first move) accepts (lines end
// in "\n", or in "\r" while analysis lines come fast); returns what came before it.
template <typename Wanted>
static std::string untilThinking(Engine& engine, Wanted wanted) {
    for (int waited = 0; waited < 10000; waited += 50) {
        std::string text = engine.pending(50);
        for (size_t at = text.find_first_of("\r\n"); at != std::string::npos;
             at = text.find_first_of("\r\n", at + 1)) {
            size_t end = text.find_first_of("\r\n", at + 1);
            if (end == std::string::npos) break;
            std::string line = text.substr(at + 1, end - at - 1);
            int iteration;
            std::string first;
            if (parseThinking(line, iteration, first) && wanted(iteration, first))
                return engine.expect(text.substr(at, end - at));
        }
    }
    ADD_FAILURE() << "the thinking line did not arrive";
    return engine.pending(0);
}

static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(Pondering, LinesFromTheSixthPassUntilTheOpponentMoves) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.send("reset\ne2e4\n");
    engine.expect("\nmove ");
    // Each pass reports the best reply of the pass before.
    engine.expect("pondering ");
    std::string pondered = "pondering " + engine.expect("[ 8-");
    pondered += "[ 8-" + engine.expect("\n");
    int passes = 0;
    for (size_t at = pondered.find("pondering "); at != std::string::npos; at = pondered.find("pondering ", at + 1)) {
        char move[8];
        int score, pass, shallowest;
        ASSERT_EQ(std::sscanf(pondered.c_str() + at, "pondering %7s %d [%d-%d]", move, &score, &pass, &shallowest), 4)
            << pondered;
        EXPECT_EQ(pass, 6 + passes) << pondered;
        EXPECT_LE(shallowest, pass) << pondered;
        passes++;
    }
    EXPECT_EQ(passes, 3) << pondered;
    // The opponent's move ends pondering and the engine answers it.
    engine.send("d2d4\n");
    engine.expect("\nmove ");
    // "easy" ends a running ponder and the next ones.
    engine.expect("pondering ");
    engine.send("easy\n");
    engine.reply("");
    EXPECT_EQ(count(engine.pending(500), "pondering"), 0);
    // "hard" brings it back, on a short clock too.
    engine.send("hard\nreset\ntime 300\ne2e4\n");
    engine.expect("\nmove ");
    engine.expect("pondering ");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Pondering, TheOpponentsMoveAmidTheInterfacesLinesEndsItAndIsAnswered) {
    TempDir dir;
    Engine engine(dir);
    engine.send("xboard\nprotover 2\n");
    engine.expect("feature done=1\n");
    engine.send("new\nvariant crazyhouse\nhard\npost\nusermove e2e4\n");
    engine.expect("\nmove ");
    engine.expect("pondering ");
    // In one burst, as an interface sends them: the clocks, the move and pings around it. Each
    // runs in turn once the ponder has ended, then the engine answers the move.
    engine.send("time 6000\notim 6000\nping 1\nusermove d2d4\nping 2\n");
    const std::string before = engine.expect("\nmove ");
    const size_t first = before.find("pong 1\n"), second = before.find("pong 2\n");
    EXPECT_NE(first, std::string::npos) << before;
    EXPECT_NE(second, std::string::npos) << before;
    EXPECT_LT(first, second) << before;
    EXPECT_EQ(before.find("Illegal"), std::string::npos) << before;
    // Lines that come while the engine waits for the next command are answered, each one.
    engine.reply("force");
    for (const char* ping : {"ping 3\n", "ping 4\n"}) {
        engine.send(ping);
        engine.expect(std::string("pong ") + (ping + 5));
    }
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Analysis, ThinksForTheSideToMoveWithoutPlaying) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.reply("reset");
    engine.send("analyze\n");
    // Thinking lines for White, who is to move, then for Black.
    std::string white = untilThinking(engine, [](int iteration, const std::string&) { return iteration == 5; });
    EXPECT_NE(white.find("  1  "), std::string::npos) << white;
    engine.send("e2e4\n");
    // A line that starts with a move of Black's, from the seventh or eighth rank.
    std::string black =
        untilThinking(engine, [](int, const std::string& move) { return move[1] == '7' || move[1] == '8'; });
    // "exit" leaves analysis and keeps the engine running.
    engine.send("exit\n");
    std::string after = engine.reply("");
    std::string quiet = engine.pending(300);
    EXPECT_EQ(count(quiet, "  1  "), 0) << quiet;
    EXPECT_EQ((white + black + after + quiet).find("move "), std::string::npos);
    EXPECT_EQ((white + black + after).find("Found move"), std::string::npos);
    // A depth limit ends the analysis search, which then waits for a change instead of
    // repeating itself ("force" empties the table, so the search starts at iteration 1).
    engine.reply("force");
    engine.reply("sd 3");
    engine.send("analyze\n");
    untilThinking(engine, [](int iteration, const std::string&) { return iteration == 2; });
    std::string rest = engine.pending(500);
    EXPECT_EQ(count(rest, "\n  1  ") + count(rest, "\r  1  "), 0) << rest;
    EXPECT_EQ(engine.quit(), 0);
}
