#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine.h"

static const std::string GREETING = "tellics kibitz Hello from Quillbrae 2b.Tarn20091107d.LatestXY \n";
// White mates at once by dropping the rook on a8.
static const char* const MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/K7[R] w - - 0 1";

// An engine that has answered "protover 2"; what it wrote up to its last feature.
static std::string startProtocol2(Engine& engine) {
    // Outside a game the engine first tells the server that the last game has ended.
    engine.send("xboard\n");
    engine.expect("tellics gameend4\n");
    engine.send("protover 2\n");
    return engine.expect("feature done=1\n");
}

// The thinking lines of an output.
static std::vector<std::string> thinkingLines(const std::string& text) {
    static const std::regex form(R"(^\d+ -?\d+ \d+ \d+( \S+)+$)");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (std::regex_match(line, form)) lines.push_back(line);
    }
    return lines;
}

// Waits until the search has written a thinking line, consuming none of the output: the first
// iteration may well have a single line, with nothing before it.
static void awaitThinking(Engine& engine) {
    for (int waited = 0; waited < 10000; waited += 20)
        if (!thinkingLines(engine.pending(20)).empty()) return;
    ADD_FAILURE() << "no thinking line: " << engine.pending(0);
}

TEST(Protocol2, FeaturesAtOnceWithAnOptionPerSetting) {
    TempDir dir;
    Engine engine(dir);
    std::string features = startProtocol2(engine);
    features = features.substr(features.find("feature done=0\n"));
    for (const char* f : {"myname=\"Quillbrae 2b.Tarn20091107d.LatestXY\"", "variants=\"crazyhouse,bughouse\"",
                          "setboard=1", "ping=1", "usermove=1", "time=1", "sigint=0", "sigterm=0", "reuse=1",
                          "analyze=1", "colors=0", "san=0", "ics=1", "name=1", "memory=1", "debug=1", "playother=1",
                          "option=\"Learning -check 0\"", "option=\"Personality -file \"",
                          "option=\"CheckExtension -spin 3 0 8\"", "option=\"QueenValue -spin 390 0 2000\""})
        EXPECT_NE(features.find(f), std::string::npos) << f;
    // A setting changed through its option is offered with its new value next time.
    EXPECT_EQ(engine.reply("option CheckExtension=5"), "");
    engine.send("protover 2\n");
    EXPECT_NE(engine.expect("feature done=1\n").find("option=\"CheckExtension -spin 5 0 8\""), std::string::npos);
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, CommandsRepliesAndErrors) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    const ReplyStep steps[] = {
        {"ping 3", "pong 3\n"},
        {"foo bar", "Error (unknown command): foo\n"},
        {"hint", ""},
        {"bk", "\tno book moves\n\n"},
        {"accepted setboard", ""},
        {"option Nope=1", "Error (unknown option): Nope\n"},
        {"option CheckExtension=9", "Error (bad value): CheckExtension cannot be \"9\" (it takes 0 to 8)\n"},
        {"option Learning=maybe", "Error (bad value): Learning cannot be \"maybe\"\n"},
        {"usermove e2e4", "Illegal move: e2e4\n"},
        {"new", GREETING.c_str()},
        {"easy", ""},
        {"force", ""},
        {"usermove e2e5", "Illegal move: e2e5\n"},
        {"usermove e2e4", ""},
        // Bare moves are still moves.
        {"e7e5", ""},
        {"e7e5", "Illegal move: e7e5\n"},
        {"st 1", ""},
        {"level 40 5 0", ""},
        {"post", ""},
        {"nopost", ""},
        {".", ""},
        {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
         "tellusererror Illegal position: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1\n"},
        {"setboard 8/8/8/8/8/8/8/8[] w - - 0 1", "tellusererror Illegal position: 8/8/8/8/8/8/8/8[] w - - 0 1\n"},
        // The refused positions left the game as it was: White to move after 1. e4 e5.
        {"usermove g1f3", ""},
        {"ping 4", "pong 4\n"},
        {"undo", ""},
        {"usermove d2d4", ""},
        {"partner", "tellics set formula f4 && f2\n"},
        {"holding [P] []", ""},
    };
    expectReplies(engine, steps);
    // Pong comes after the replies of the commands before it.
    engine.send("usermove a1a1\nping 9\n");
    EXPECT_EQ(engine.expect("pong 9\n"), "Illegal move: a1a1\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, SetboardWithHandsAndPromotedPiecesThenGo) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    engine.reply("new");
    engine.reply("easy");
    engine.reply("force");
    // The black queen on a2 was a pawn: taken, it goes to White's hand as a pawn.
    EXPECT_EQ(engine.reply("setboard 4k3/8/8/8/8/8/q~7/K7[Nn] w - - 0 1"), "");
    EXPECT_EQ(engine.reply("usermove a1a2"), "");
    EXPECT_EQ(engine.reply("usermove e8d8"), "");
    EXPECT_EQ(engine.reply("usermove Q@b3"), "Illegal move: Q@b3\n");
    EXPECT_EQ(engine.reply("usermove P@b3"), "");
    // The engine, to move in a set-up position, plays its only legal move.
    engine.reply("setboard 4k3/8/8/8/8/8/q7/K7[Nn] w - - 0 1");
    engine.send("go\n");
    engine.expect("move a1a2\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, ThinkingInTheProtocolsFormWithMateScores) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    for (const char* line : {"new", "force", "post"}) engine.reply(line);
    engine.reply(std::string("setboard ") + MATE_IN_ONE);
    engine.send("go\n");
    std::string thinking = engine.expect("move R@a8\n");
    EXPECT_EQ(thinking.find('\r'), std::string::npos);
    std::vector<std::string> lines = thinkingLines(thinking);
    ASSERT_FALSE(lines.empty()) << thinking;
    EXPECT_NE(lines.back().find(" 100001 "), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" R@a8"), std::string::npos) << lines.back();
    // The mated side sees its own mate coming; without post nothing is shown.
    for (const char* line : {"new", "force", "nopost", "setboard 6k1/5ppp/8/8/8/8/8/K7[r] b - - 0 1", "sd 4"})
        engine.reply(line);
    engine.send("go\n");
    EXPECT_TRUE(thinkingLines(engine.expect("move ")).empty());
    // Mated at once whatever it plays.
    for (const char* line : {"new", "force", "post", "setboard k7/7p/1K6/8/8/8/8/8[Q] b - - 0 1"}) engine.reply(line);
    engine.send("go\n");
    lines = thinkingLines(engine.expect("move "));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" -100001 "), std::string::npos) << lines.back();
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, FixedTimeNewGameOfTheVariantPlayotherHintAndResult) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    engine.reply("easy");
    engine.reply("nopost");
    engine.reply("variant bughouse");
    // "new" keeps the variant: no mate in bughouse while a partner's piece could block.
    for (const char* line : {"new", "force", "f2f3", "e7e5", "g2g4"}) engine.reply(line);
    EXPECT_EQ(engine.reply("d8h4"), "");
    for (const char* line : {"variant crazyhouse", "force", "st 1", "usermove e2e4", "playother"}) engine.reply(line);
    // The engine plays the side not on move: it waits for Black's move, then answers for White.
    EXPECT_EQ(engine.pending(200).find("move "), std::string::npos);
    engine.send("usermove e7e5\n");
    engine.expect("Time Alloc: 1000 ");
    engine.expect("move ");
    engine.expect("\n");
    std::string hint = engine.reply("hint");
    ASSERT_EQ(hint.rfind("Hint: ", 0), 0u) << hint;
    engine.reply("force");
    EXPECT_EQ(engine.reply("usermove " + hint.substr(6, hint.size() - 7)), "");
    // "level" takes the fixed time back: the clock decides again.
    engine.reply("level 40 5 0");
    engine.send("go\n");
    EXPECT_EQ(engine.expect("move ").find("Time Alloc: 1000 "), std::string::npos);
    // After the result the game takes no more moves.
    engine.send("result 1-0 {White resigns}\n");
    engine.expect("tellics gameend4\n");
    EXPECT_EQ(engine.reply("usermove a2a3"), "Illegal move: a2a3\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, NewEndsTheInterfacesDepthLimitButNotTheCommandLines) {
    TempDir dir;
    Engine engine(dir, {"-sd", "3"});
    startProtocol2(engine);
    for (const char* line : {"easy", "new", "sd 6", "new"}) engine.reply(line);
    engine.send("go\n");
    EXPECT_NE(engine.expect("move ").find("fply: 2 "), std::string::npos);
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, AnalysisStatusAndExit) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    for (const char* line : {"new", "force", "usermove e2e4"}) engine.reply(line);
    engine.send("analyze\n");
    awaitThinking(engine);
    engine.send(".\nexit\nping 1\n");
    std::string analysis = engine.expect("pong 1\n");
    // Black has 20 moves after 1. e4.
    EXPECT_TRUE(std::regex_search(analysis, std::regex(R"(stat01: \d+ \d+ \d+ \d+ 20 \S+\n)"))) << analysis;
    // Out of analysis, nothing more is searched.
    EXPECT_TRUE(thinkingLines(engine.pending(500)).empty());
    // Outside analysis "exit" does nothing: pychess sends it after the "force" that ended one.
    engine.send("analyze\n");
    awaitThinking(engine);
    for (const char* line : {"force", "exit"}) engine.reply(line);
    EXPECT_EQ(engine.reply("ping 2"), "pong 2\n");
    // A mated side has no move to name (not the last search's, nor a non-move).
    engine.reply("setboard k7/1Q6/1K6/8/8/8/8/8[] b - - 0 1");
    engine.send("analyze\n.\nexit\nping 3\n");
    analysis = engine.expect("pong 3\n");
    EXPECT_TRUE(std::regex_search(analysis, std::regex(R"(stat01: \d+ \d+ \d+ 0 0\n)"))) << analysis;
    EXPECT_EQ(engine.quit(), 0);
}

// A "." that comes with the "analyze" ending a search is answered by the analysis, not dropped
// because the search before it was no analysis.
TEST(Protocol2, AStatusRequestWaitsForTheAnalysisBeforeIt) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    for (const char* line : {"new", "st 60"}) engine.reply(line);
    engine.send("go\n");
    awaitThinking(engine);
    engine.send("analyze\n.\n");
    engine.expect("stat01: ");
    engine.send("exit\nping 1\n");
    engine.expect("pong 1\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol2, MemorySetsTheTableSizeAndSettingsOutOfRangeNameTheirRange) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    EXPECT_NE(engine.reply("memory 32").find("Created 33554432 byte transposition table"), std::string::npos);
    const std::string created32 = "Created 33554432 byte transposition table and 4194304 byte learn table.\n\n";
    const std::string told = created32 + "# memory 48: the table has 32 MB (its size is a power of two)\n";
    const ReplyStep steps[] = {
        {"memory 48", told.c_str()},
        {"cores 200", "Error (bad value): cores cannot be \"200\" (it takes 1 to 128); 128 is used\n"},
        {"cores 2", ""},
        {"st 100001", "Error (bad value): st cannot be \"100001\" (it takes 0 to 100000); 100000 is used\n"},
        {"st 5", ""},
        {"hash 2000000000", "Not enough memory to make the transposition tables\n"
                            "Error (bad value): hash 2000000000 MB is more than this machine allows; the table has 32 MB\n"},
    };
    expectReplies(engine, steps);
    EXPECT_NE(engine.reply("hash 8").find("Error (bad value): hash cannot be \"8\" (it takes 16 and up); the table has 16 MB\n"),
              std::string::npos);
    EXPECT_EQ(engine.quit(), 0);
}

// While it ponders (the default), ping and hint are answered at once, each time, and the ponder
// goes on: no move of its own comes in between.
TEST(Protocol2, PingAndHintAnsweredWhilePondering) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    for (const char* line : {"new", "nopost", "st 2"}) engine.reply(line);
    engine.send("usermove e2e4\n");
    engine.expect("move ");
    // Its report from the sixth pass on: the ponder is under way.
    engine.expect("pondering ");
    std::string hint;
    for (int i = 0; i < 20; i++) {
        engine.send("ping " + std::to_string(i) + "\nhint\n");
        // Long before a ponder that nothing else ends could end.
        EXPECT_EQ(engine.expect("pong " + std::to_string(i) + "\n", 5000).find("move"), std::string::npos) << i;
        engine.expect("Hint: ", 5000);
        hint = engine.expect("\n");
        if (::testing::Test::HasFailure()) break;
    }
    // The hint is a move White can play.
    engine.reply("force");
    EXPECT_EQ(engine.reply("usermove " + hint).find("Illegal"), std::string::npos) << hint;
    EXPECT_EQ(engine.quit(), 0);
}

// Every line is handled in order: a ping after "?" is answered after the move, and a "?" that
// comes with the "go" still makes the engine move at once.
TEST(Protocol2, MoveNowComesBeforeTheLinesAfterIt) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    for (const char* line : {"new", "easy", "st 60", "force", "usermove e2e4"}) engine.reply(line);
    engine.send("go\n");
    engine.pending(300);
    engine.send("?\nping 1\n");
    EXPECT_NE(engine.expect("pong 1\n").find("move "), std::string::npos);
    // Within the minute the move could take otherwise.
    engine.send("usermove g1f3\ngo\n?\nping 2\n");
    std::string moved = engine.expect("pong 2\n", 30000);
    EXPECT_NE(moved.find("move "), std::string::npos) << moved;
    EXPECT_EQ(engine.quit(), 0);
}

// The increment of "level" counts in the move's time as UCI's winc and binc do.
TEST(Protocol2, TheLevelsIncrementAddsToTheMovesTime) {
    TempDir dir;
    Engine engine(dir);
    startProtocol2(engine);
    std::vector<int> budgets;
    for (const char* level : {"level 0 1 0", "level 0 1 1"}) {
        for (const char* line : {"new", "easy", "force", "usermove e2e4", level, "sd 6", "time 1000", "otim 1000"})
            engine.reply(line);
        engine.send("go\n");
        engine.expect("Time Alloc: ");
        budgets.push_back(std::atoi(engine.expect(" ").c_str()));
        engine.expect("\nmove ");
    }
    // 10 s on the clock: 200 ms, doubled by each fall of the score (two at most in six plies);
    // with the increment 750 ms more.
    EXPECT_LE(budgets[0], 800);
    EXPECT_GE(budgets[1], 200 + 750);
    EXPECT_EQ(engine.quit(), 0);
}
