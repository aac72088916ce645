// Searches on several threads through each face: a legal move, a prompt stop, a clean quit.
#include <gtest/gtest.h>

#include <string>

#include "engine.h"

// Sends line and "isready"; returns what came before "readyok".
static std::string uciReply(Engine& engine, const std::string& line) {
    engine.send(line + "\nisready\n");
    return engine.expect("readyok\n");
}

TEST(Threads, UciSearchesEndWithALegalMoveAndStopWhenTold) {
    TempDir dir;
    Engine engine(dir);
    engine.send("uci\n");
    EXPECT_NE(engine.expect("uciok\n").find("option name Threads type spin default 1 min 1 max 128\n"),
              std::string::npos);
    EXPECT_EQ(uciReply(engine, "setoption name Threads value 4"), "");
    const char* const position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    for (const char* go : {"go depth 7", "go movetime 300", "go wtime 3000 btime 3000 winc 100 binc 100",
                           "go nodes 300000", "go infinite", "go ponder wtime 3000 btime 3000"}) {
        SCOPED_TRACE(go);
        uciReply(engine, position);
        engine.send(std::string(go) + "\n");
        const std::string what(go);
        // Told at once, perhaps before the search has begun.
        if (what == "go infinite") engine.send("stop\n");
        if (what.find("ponder") != std::string::npos) engine.send("ponderhit\n");
        engine.expect("bestmove ");
        std::string move = engine.expect("\n");
        move = move.substr(0, move.find(' '));
        EXPECT_EQ(uciReply(engine, position + std::string(" ") + move), "") << go << ": " << move;
    }
    // Quit while every thread searches.
    uciReply(engine, position);
    engine.send("go infinite\n");
    engine.pending(300);
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
}

TEST(Threads, XboardCoresFromTheSettingsFileAndFromProtocol2) {
    TempDir dir;
    dir.write(SETTINGS_NAME, "cores 3\n");
    for (bool protocol2 : {false, true}) {
        Engine engine(dir);
        engine.send("xboard\n");
        if (protocol2) {
            engine.send("protover 2\n");
            EXPECT_NE(engine.expect("feature done=1\n").find(" smp=1"), std::string::npos);
            engine.send("cores 4\n");
        }
        engine.send("new\nvariant crazyhouse\nlevel 0 1 0\ntime 3000\notim 3000\ngo\n");
        engine.expect("move ");
        // The opponent's reply, and the engine's next move on the clock.
        engine.send("time 2900\notim 2900\nd7d5\n");
        engine.expect("move ");
        // An analysis goes on until it is left, then quitting ends every thread.
        engine.send("force\nanalyze\n");
        engine.pending(300);
        engine.send("exit\nanalyze\n");
        engine.pending(300);
        engine.send("quit\n");
        EXPECT_EQ(engine.wait(), 0) << protocol2;
        EXPECT_EQ(engine.log().find("Illegal"), std::string::npos) << protocol2;
    }
}
