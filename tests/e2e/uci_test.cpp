#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine.h"

// Sends line and "isready"; returns what came before "readyok".
static std::string uciReply(Engine& engine, const std::string& line) {
    engine.send(line + "\nisready\n");
    return engine.expect("readyok\n");
}

// An engine past the UCI handshake; what it wrote for "uci". Blank lines before it do not
// choose the protocol.
static std::string startUci(Engine& engine) {
    engine.send("\n \t\nuci\n");
    std::string hello = engine.expect("uciok\n");
    return hello.substr(hello.find("id name"));
}

// Waits for the best move of a search; info gets the lines before it.
static std::string bestMove(Engine& engine, std::string* info = nullptr) {
    std::string before = engine.expect("bestmove ");
    if (info) *info = before;
    std::string line = engine.expect("\n");
    return line.substr(0, line.find(' '));
}

// Whether move can be played after position: the engine takes the longer position silently.
static bool legalAfter(Engine& engine, const std::string& position, const std::string& move) {
    std::string withMove = position + (position.find(" moves") == std::string::npos ? " moves " : " ") + move;
    return uciReply(engine, withMove).empty();
}

TEST(Uci, HandshakeWithOptionsAndNoOtherOutput) {
    TempDir dir;
    Engine engine(dir);
    std::string hello = startUci(engine);
    for (const char* line :
         {"id name Quillbrae 2b.Tarn20091107d.LatestXY\n", "id author ", "option name Hash type spin default 16 ",
          "option name Clear Hash type button\n", "option name Ponder type check default false\n",
          "option name UCI_Variant type combo default crazyhouse var crazyhouse var bughouse\n",
          "option name Learning type check default false\n", "option name Personality type string",
          "option name CheckExtension type spin default 3 min 0 max 8\n"})
        EXPECT_NE(hello.find(line), std::string::npos) << line;
    // The engine's own console lines (greetings, reports, whispers) stay in the transcript.
    EXPECT_EQ(uciReply(engine, "ucinewgame\nposition startpos"), "");
    engine.send("go depth 3\n");
    std::string search = engine.expect("bestmove ");
    EXPECT_TRUE(std::regex_match(search, std::regex(R"((info [^\n]*\n)*)"))) << search;
    EXPECT_EQ(engine.quit(), 0);
    EXPECT_NE(engine.log().find("Found move:"), std::string::npos);
}

TEST(Uci, SearchLimitsEachEndWithALegalBestMove) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const char* const position = "position startpos moves e2e4 b8c6 g1f3 e7e5 f1b5";
    for (const char* go : {"go depth 4", "go movetime 200", "go nodes 5000", "go wtime 2000 btime 3000 winc 100 binc 100",
                           "go wtime 2000 btime 3000 movestogo 20"}) {
        uciReply(engine, position);
        engine.send(std::string(go) + "\n");
        std::string search;
        std::string move = bestMove(engine, &search);
        EXPECT_TRUE(legalAfter(engine, position, move)) << go << " " << move;
        EXPECT_TRUE(std::regex_search(search, std::regex(R"(info depth \d+ seldepth \d+ score cp -?\d+ nodes \d+ nps \d+ )"
                                                         R"(time \d+ hashfull \d+ pv \S+)")))
            << go << search;
    }
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Uci, MateInOneAsAMateScore) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const struct {
        const char* position;
        const char* score;
    } cases[] = {
        {"position fen 6k1/5ppp/8/8/8/8/8/K7[R] w - - 0 1", "score mate 1 "},
        // Mated at once whatever it plays.
        {"position fen k7/7p/1K6/8/8/8/8/8[Q] b - - 0 1", "score mate -1 "},
    };
    for (const auto& c : cases) {
        uciReply(engine, c.position);
        engine.send("go depth 4\n");
        std::string search;
        bestMove(engine, &search);
        EXPECT_NE(search.find(c.score), std::string::npos) << search;
    }
    uciReply(engine, cases[0].position);
    engine.send("go wtime 5000 btime 5000\n");
    engine.expect("bestmove R@a8\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Uci, InfiniteAndPonderWaitForStopOrPonderhit) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const char* const position = "position startpos moves e2e4 e7e5";
    for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000", "go"}) {
        uciReply(engine, position);
        engine.send(std::string(go) + "\n");
        // It answers while it searches, and holds its move until told.
        EXPECT_EQ(uciReply(engine, "").find("bestmove"), std::string::npos) << go;
        EXPECT_EQ(engine.pending(300).find("bestmove"), std::string::npos) << go;
        engine.send(std::string(go).find("ponder") != std::string::npos ? "ponderhit\n" : "stop\n");
        std::string move = bestMove(engine);
        EXPECT_TRUE(legalAfter(engine, position, move)) << go << " " << move;
    }
    // A mated side has no move to give, and an infinite search gives it only when stopped.
    uciReply(engine, "position startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(uciReply(engine, "go depth 3"), "bestmove (none)\n");
    engine.send("go infinite\n");
    EXPECT_EQ(engine.pending(300).find("bestmove"), std::string::npos);
    engine.send("stop\n");
    EXPECT_EQ(engine.expect("bestmove (none)\n"), "");
    EXPECT_EQ(uciReply(engine, "stop"), "");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Uci, APositionWithALongGameIsTakenWhole) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    // 153 plies, far beyond the 511 characters of an xboard line, and 1,301, more than the
    // board's history holds: Black to move after 1. e4.
    for (int shuffles : {38, 325}) {
        std::string position = "position startpos moves";
        for (int i = 0; i < shuffles; i++) position += " g1f3 g8f6 f3g1 f6g8";
        position += " e2e4";
        EXPECT_EQ(uciReply(engine, position), "") << shuffles;
        engine.send("go depth 3\n");
        std::string move = bestMove(engine);
        EXPECT_TRUE(legalAfter(engine, position, move)) << move;
        EXPECT_TRUE(legalAfter(engine, "position startpos moves e2e4", move)) << move;
    }
    EXPECT_EQ(engine.quit(), 0);
}

// "go depth N" searches N plies and says so.
TEST(Uci, DepthIsInPlies) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    uciReply(engine, "position startpos moves e2e4");
    engine.send("go depth 3\n");
    std::string info;
    bestMove(engine, &info);
    EXPECT_NE(info.find("info depth 3 "), std::string::npos) << info;
    EXPECT_EQ(info.find("info depth 4 "), std::string::npos) << info;
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Uci, BadInputIsNamedAndChangesNothing) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const struct {
        const char* line;
        const char* reply;
    } steps[] = {
        {"position startpos moves e2e4 e7e5", ""},
        {"position startpos moves e2e4 e7e6 e4e6",
         "info string illegal move e4e6; position refused, no move until the next one\n"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
         "info string illegal position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1; position refused, "
         "no move until the next one\n"},
        {"position sideways", "info string position needs startpos or fen; position refused, no move until the next one\n"},
        {"setoption name Bogus value 3", "info string unknown option Bogus\n"},
        {"setoption name CheckExtension value 12", "info string CheckExtension cannot be \"12\" (it takes 0 to 8)\n"},
        {"setoption name UCI_Variant value shogi", "info string unknown variant shogi\n"},
        {"setoption name Hash value 32", ""},
        // The table holds a power of two of entries, and never less than 16 MB.
        {"setoption name Hash value 48", "info string Hash 48: the table has 32 MB (its size is a power of two)\n"},
        {"setoption name Hash value 8", "info string Hash cannot be \"8\" (it takes 16 to 65536); the table has 16 MB\n"},
        {"setoption name Hash value 1000000000",
         "info string Hash cannot be \"1000000000\" (it takes 16 to 65536); the table has 16 MB\n"},
        {"setoption name Threads value 0", "info string Threads cannot be \"0\" (it takes 1 to 128); 1 is used\n"},
        {"setoption name Clear Hash", ""},
        {"frobnicate", "info string unknown command frobnicate\n"},
    };
    for (const auto& s : steps) EXPECT_EQ(uciReply(engine, s.line), s.reply) << s.line;
    // No move is given for a position the interface did not send, until it sends one.
    EXPECT_EQ(uciReply(engine, "go depth 3"), "bestmove 0000\n");
    uciReply(engine, "position startpos moves e2e4 e7e6 e4e5");
    engine.send("go depth 3\n");
    EXPECT_TRUE(legalAfter(engine, "position startpos moves e2e4 e7e6 e4e5", bestMove(engine)));
    EXPECT_EQ(engine.quit(), 0);
    EXPECT_NE(engine.log().find("Created 33554432 byte transposition table"), std::string::npos);
}

TEST(Uci, VariantsAndHandsComeWithThePosition) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const struct {
        const char* variant;
        const char* position;
        bool legal;
    } cases[] = {
        // In crazyhouse the captured pawn goes to the capturer's hand, in bughouse to the partner.
        {"crazyhouse", "position startpos moves e2e4 d7d5 e4d5 d8d5 P@e4", true},
        {"bughouse", "position startpos moves e2e4 d7d5 e4d5 d8d5 P@e4", false},
        // Bughouse hands come with the position.
        {"bughouse", "position fen rnb1kbnr/ppp1pppp/8/3q4/8/8/PPPP1PPP/RNBQKBNR[P] w KQkq - 0 3 moves P@e4", true},
    };
    for (const auto& c : cases) {
        uciReply(engine, std::string("setoption name UCI_Variant value ") + c.variant);
        EXPECT_EQ(uciReply(engine, c.position).empty(), c.legal) << c.variant << " " << c.position;
        engine.send("go depth 3\n");
        std::string move = bestMove(engine);
        // A refused position has no move.
        if (c.legal)
            EXPECT_TRUE(legalAfter(engine, c.position, move)) << c.variant << " " << move;
        else
            EXPECT_EQ(move, "0000") << c.variant;
    }
    EXPECT_EQ(engine.quit(), 0);
}

// pychess writes castling as the king taking its own rook; the rook then stands beside the king.
TEST(Uci, CastlingWrittenAsTheKingTakingItsRook) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    const std::string opening = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5";
    const struct {
        std::string moves;
        bool taken;
    } cases[] = {
        {" e1h1 e8h8 f1e1 f8e8", true},
        {" b1c3 d7d6 c1e3 c8e6 d1d2 d8d7 e1a1 e8a8 d1e1 d8e8", true},
        // Not while a piece stands between them, nor after the king has moved.
        {" e1a1", false},
        {" e1f1 e8f8 f1e1 f8e8 e1h1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uciReply(engine, opening + c.moves).empty(), c.taken) << c.moves;
    EXPECT_EQ(engine.quit(), 0);
}

// However many lines wait for the end of a search, the engine reads on: isready is answered,
// lines past what can be kept are refused by name, and stop, quit and the end of input act.
TEST(Uci, ManyWaitingLinesNeitherDeafenNorLose) {
    for (const char* end : {"stop", "quit", "end of input"}) {
        TempDir dir;
        Engine engine(dir);
        startUci(engine);
        engine.send("position startpos\ngo infinite\n");
        std::string flood;
        for (int i = 0; i < 1100; i++) flood += "position startpos moves e2e4\n";
        engine.send(flood + "isready\n");
        std::string said = engine.expect("readyok\n", 5000);
        if (std::string(end) == "stop") {
            engine.send("stop\n");
            // The move is the searched position's, whatever the lines after it.
            std::string info;
            const std::string move = bestMove(engine, &info);
            EXPECT_NE((said + info + uciReply(engine, "")).find("info string too many lines wait for the search to end; refused: "
                                                "position startpos moves e2e4\n"),
                      std::string::npos);
            EXPECT_TRUE(legalAfter(engine, "position startpos", move)) << move;
            EXPECT_EQ(engine.quit(), 0);
        } else if (std::string(end) == "quit") {
            EXPECT_EQ(engine.quit(), 0);
        } else {
            engine.closeInput();
            EXPECT_EQ(engine.wait(), 0);
        }
    }
}

// The lines for the next go wait in their order for the best move of the go before, whether its
// search still runs or is over and holds its move; isready is answered meanwhile.
TEST(Uci, LinesForTheNextGoWaitInTheirTurn) {
    const struct {
        const char* position;
        bool moves;  // whether the first go has a move to give
    } cases[] = {{"position startpos", true}, {"position startpos moves f2f3 e7e5 g2g4 d8h4", false}};
    for (const auto& c : cases) {
        TempDir dir;
        Engine engine(dir);
        startUci(engine);
        engine.send(std::string(c.position) + "\ngo infinite\n");
        EXPECT_EQ(engine.pending(300).find("bestmove"), std::string::npos) << c.position;
        engine.send("position startpos moves e2e4\ngo depth 2\n");
        EXPECT_EQ(uciReply(engine, "").find("bestmove"), std::string::npos) << c.position;
        engine.send("stop\n");
        const std::string first = bestMove(engine), second = bestMove(engine);
        if (c.moves)
            EXPECT_TRUE(legalAfter(engine, c.position, first)) << first;
        else
            EXPECT_EQ(first, "(none)");
        EXPECT_TRUE(legalAfter(engine, "position startpos moves e2e4", second)) << second;
        EXPECT_EQ(engine.quit(), 0);
    }
}

// The increment counts in the move's time: most of it is spent on the move it comes with.
TEST(Uci, TheIncrementAddsToTheMovesTime) {
    TempDir dir;
    Engine engine(dir);
    startUci(engine);
    for (const char* go : {"go wtime 8000 btime 8000 depth 6", "go wtime 8000 btime 8000 winc 1000 binc 1000 depth 6"}) {
        uciReply(engine, "position startpos moves e2e4");
        engine.send(std::string(go) + "\n");
        bestMove(engine);
    }
    EXPECT_EQ(engine.quit(), 0);
    std::vector<int> budgets;
    const std::string log = engine.log();
    for (size_t at = log.find("Time Alloc: "); at != std::string::npos; at = log.find("Time Alloc: ", at + 1))
        budgets.push_back(std::atoi(log.c_str() + at + 12));
    ASSERT_EQ(budgets.size(), 2u) << log;
    // 8 s on the clock: 160 ms, doubled by each fall of the score (two at most in six plies);
    // with the increment 750 ms more.
    EXPECT_LE(budgets[0], 640);
    EXPECT_GE(budgets[1], 160 + 750);
}
