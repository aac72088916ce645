#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine.h"

static const char* const FAIRY_STOCKFISH = "/usr/games/fairy-stockfish";

// A move searched for a position that has gone must not be played in the one that replaced it.
TEST(Games, AMoveSearchedForAnEarlierPositionIsNotPlayed) {
    const struct {
        const char* change;   // sent while the engine, playing White, thinks about its first move
        const char* reply;    // the opponent's move afterwards, which the engine answers as Black
    } cases[] = {
        {"variant crazyhouse", "e2e4"},  // a new game: the engine now plays Black
        {"white", "e2e4"},               // White to move, the engine plays Black
    };
    for (const auto& c : cases) {
        TempDir dir;
        Engine engine(dir);
        engine.reply("");
        // 100 s on the clock: about 1.25 s for the move.
        engine.send("variant crazyhouse\ntime 10000\notim 10000\ngo\n");
        usleep(300000);
        engine.send(std::string(c.change) + "\n");
        std::string meanwhile = engine.pending(2500);
        EXPECT_EQ(meanwhile.find("\nmove "), std::string::npos) << c.change << ":\n" << meanwhile;
        engine.send(std::string(c.reply) + "\n");
        // The budget may double with each fall of the score, and a loaded machine slows the search:
        // the wait is generous, since what matters is which position the move answers.
        std::string answer = engine.expect("\nmove ", 30000);
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Complete crazyhouse games against fairy-stockfish under the match runner, which keeps the
// clocks and checks every move of both sides against fairy-stockfish's legal moves; our engine
// speaks the xboard protocol in one run and UCI in the other.
TEST(Games, CompleteGamesAgainstFairyStockfish) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    std::string binary = QUILLBRAE_BIN;
    std::string runner = binary.substr(0, binary.rfind('/') + 1) + "qbmatch";
    ASSERT_EQ(access(runner.c_str(), X_OK), 0) << runner;
    for (const char* protocol : {"xboard1", "xboard", "uci"}) {
        TempDir dir;
        std::string command = runner + " -engine name=quillbrae cmd=" + binary + " proto=" + protocol +
                              " -engine name=fairy-stockfish cmd=" + FAIRY_STOCKFISH +
                              " proto=uci -games 2 -tc 4+0.05 -maxplies 300 -dir " + dir.path() + " -oracle " +
                              FAIRY_STOCKFISH + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string report;
        char chunk[512];
        while (std::fgets(chunk, sizeof chunk, pipe)) report += chunk;
        int status = pclose(pipe);
        std::printf("%s", report.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << protocol << report;
        EXPECT_NE(report.find("game 1: "), std::string::npos) << protocol << report;
        EXPECT_NE(report.find("game 2: "), std::string::npos) << protocol << report;
        EXPECT_NE(report.find("quillbrae: 0 games lost by an illegal move, crash or hang"), std::string::npos)
            << protocol << report;
        EXPECT_NE(report.find("unfinished games: 0"), std::string::npos) << protocol << report;
    }
}
