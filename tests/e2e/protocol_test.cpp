#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine.h"

static const std::string GAME_END =
    "tellics gameend1\ntellics gameend2\ntellics gameend3\ntellics gameend4\n";
static const std::string GREETING = "tellics kibitz Hello from Quillbrae 2b.Tarn20091107d.LatestXY \n";

static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(Protocol, BannerComesFirstAndStartsTheLog) {
    TempDir dir;
    Engine engine(dir);
    std::string banner = engine.expect("\n\n", 10000) + "\n\n";
    engine.expect(" Quillbrae 2b.Tarn20091107d.LatestXY \n");
    // The web page line names the build's address, or is left out; no placeholder is built in.
    const std::string web = QUILLBRAE_WEB_ADDRESS;
    EXPECT_EQ(engine.expect("\n\n"), " Written by the Quillbrae team." + (web.empty() ? "" : "\n See " + web));
    EXPECT_EQ(web.find(".example."), std::string::npos) << web;
    EXPECT_EQ(engine.quit(), 0);
    EXPECT_EQ(engine.log().rfind("> \n\n", 0), 0u);
    EXPECT_NE(engine.log().find("< quit\n"), std::string::npos);
}

TEST(Protocol, ClosedStandardDescriptorsNeverBecomeTheTranscript) {
    // Closed descriptors read as an empty input and write nowhere; the transcript has
    // every line once.
    const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1, 2}};
    for (const auto& closed : cases) {
        TempDir dir;
        Engine engine(dir, {}, {}, closed);
        bool input = closed[0] != 0;
        if (input) engine.send("tellics hi\nquit\n");
        EXPECT_EQ(engine.wait(), 0) << closed[0];
        EXPECT_EQ(count(engine.log(), "crazyhouse and bughouse engine"), 1) << closed[0];
        EXPECT_EQ(count(engine.log(), "tellics hi"), input ? 2 : 0) << closed[0];
    }
}

TEST(Protocol, MovesUndoAndRemove) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const ReplyStep steps[] = {
        {"e2e4", "Illegal move: e2e4\n"},
        {"hint", "Illegal move: hint\n"},
        {"new", ""},
        {"go", ""},
        {"reset", " \n"},
        {"force", ""},
        {"undo", "Cannot undo move\n"},
        {"remove", "Cannot remove last move\n"},
        {"e2e5", "Illegal move: e2e5\n"},
        {"e2e4", ""},
        {"remove", "Cannot remove last move\n"},
        {"Nc6", ""},
        {"ping 7", "Illegal move: ping 7\n"},
        {"remove", ""},
        {"e7e5", "Illegal move: e7e5\n"},
        {"Nf3", ""},
        {"undo", ""},
        {"undo", "Cannot undo move\n"},
        {"O-O", "Illegal move: O-O\n"},
        {"d2d4", ""},
        {"d7d5", ""},
        {"c1f4", ""},
        {"b8c6", ""},
        {"b1c3", ""},
        {"c8f5", ""},
        {"d1d2", ""},
        {"d8d7", ""},
        {"O-O-O", ""},
        {"O-O-O", ""},
        {"d4d5", "Illegal move: d4d5\n"},
    };
    expectReplies(engine, steps);
    // An opponent's move on the engine's turn is played all the same. No pondering after it,
    // so that the next input line follows the reply in the log.
    engine.reply("easy");
    engine.reply("reset");
    engine.send("e2e4\nNc6\n");
    engine.expect("It is not your move\n");
    EXPECT_EQ(engine.quit(), 0);
    std::string log = engine.log();
    EXPECT_NE(log.find("< e2e5\n> Illegal move: e2e5\n"), std::string::npos);
    EXPECT_NE(log.find("< Nc6\n> It is not your move\n"), std::string::npos) << log;
}

TEST(Protocol, TheMoveNeverGoesToASideThatCouldTakeTheKing) {
    TempDir dir;
    Engine engine(dir);
    for (const char* line : {"easy", "reset", "force", "e2e4", "f7f6"}) engine.reply(line);
    // Black is in check: White may not be on move.
    EXPECT_EQ(engine.reply("d1h5"), "");
    EXPECT_EQ(engine.reply("white"),
              "tellusererror Illegal position: rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR[] w KQkq - 0 1\n");
    // Black is still on move and answers the check.
    engine.send("go\n");
    engine.expect("move ");
    EXPECT_EQ(engine.expect("\n"), "g7g6");
    EXPECT_EQ(engine.reply("black"), "");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol, MatesAndResignations) {
    const struct {
        std::vector<const char*> lines;
        const char* last;
        const char* reply;
    } cases[] = {
        {{"reset", "force", "f2f3", "e7e5", "g2g4"}, "d8h4", "0-1 {Black Mates}\n"},
        {{"reset", "force", "e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"}, "h5f7",
         "1-0 {White Mates}\n"},
        // In bughouse a piece from the partner could still block the queen's check.
        {{"variant bughouse", "force", "f2f3", "e7e5", "g2g4"}, "d8h4", ""},
        {{"reset"}, "resign", "0-1 {White Resigns}\n"},
        {{"reset", "black"}, "resign", "1-0 {Black Resigns}\n"},
    };
    TempDir dir;
    Engine engine(dir);
    for (const auto& c : cases) {
        for (const char* line : c.lines) engine.reply(line);
        EXPECT_EQ(engine.reply(c.last), c.reply) << c.last;
    }
    // The resigned game takes no more moves.
    EXPECT_EQ(engine.reply("a2a3"), "Illegal move: a2a3\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol, XboardGreetingAndGameEndLines) {
    TempDir dir;
    Engine engine(dir);
    engine.send("xboard\n");
    engine.expect(GAME_END);
    EXPECT_EQ(engine.reply("new"), "");
    EXPECT_EQ(engine.reply("variant crazyhouse"), GREETING);
    for (const char* move : {"force", "f2f3", "e7e5", "g2g4"}) engine.reply(move);
    engine.send("d8h4\n");
    EXPECT_EQ(engine.expect(GAME_END), "0-1 {Black Mates}\n");
    EXPECT_EQ(engine.reply("reset"), GREETING);
    engine.send("result 1-0\n");
    engine.expect(GAME_END);
    engine.reply("result 0-1");
    engine.reply("analyze");
    // No greeting while analysing.
    EXPECT_EQ(engine.reply("reset").substr(0, 2), " \n");
    EXPECT_EQ(engine.quit(), 0);
    // Once after "xboard" and once after each of the two games.
    EXPECT_EQ(count(engine.log(), "tellics gameend1"), 3);
    EXPECT_NE(engine.log().find("> tellics kibitz Hello from Quillbrae 2b.Tarn20091107d.LatestXY \n"),
              std::string::npos);
}

// What the engine wrote after its banner and before its first input line.
static std::string startupOutput(Engine& engine) {
    std::string start = engine.reply("");
    // The banner ends with an empty line, the table report after it with another.
    size_t bannerEnd = start.find("\n\n", start.find(" learn table."));
    return bannerEnd == std::string::npos ? start : start.substr(bannerEnd + 2);
}

TEST(Protocol, SettingsFileIsReadFromTheFirstPlaceThatHasIt) {
    const struct {
        bool inDb, inCwd, inHome, setDb;
        const char* expected;
    } cases[] = {
        {true, true, true, true, "db"},
        {true, true, true, false, "cwd"},
        {false, true, true, true, "cwd"},
        {false, false, true, true, "home"},
        {false, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The last line has no newline and runs all the same.
        if (c.inDb) dir.write(std::string("db/") + SETTINGS_NAME, "tellics db\ntellics two");
        if (c.inCwd) dir.write(SETTINGS_NAME, "tellics cwd\ntellics two");
        if (c.inHome) dir.write(std::string("home/") + SETTINGS_NAME, "tellics home\ntellics two\n");
        std::map<std::string, std::string> env;
        if (c.setDb) env["DB_DIRECTORY"] = dir.path() + "/db";
        Engine engine(dir, {}, env);
        std::string expected = c.expected ? std::string("\ntellics ") + c.expected + "\n\ntellics two\n" : "";
        EXPECT_EQ(startupOutput(engine), expected) << (c.expected ? c.expected : "none");
        EXPECT_EQ(engine.quit(), 0);
    }
}

TEST(Protocol, SettingsFileLinesAreCutAndOnlyRegularFilesRead) {
    const std::string a503(503, 'A');
    // A line over 511 characters is cut there; its tail is no command of its own.
    {
        TempDir dir;
        dir.write(SETTINGS_NAME, "tellics " + a503 + "quit\ntellics " + std::string(600, 'B') +
                                     "hash 1\ntellics after\n");
        Engine engine(dir);
        EXPECT_EQ(startupOutput(engine), "\ntellics " + a503 + "\n\ntellics " +
                                             std::string(503, 'B') + "\n\ntellics after\n");
        EXPECT_EQ(engine.quit(), 0);
    }
    // A device, a FIFO or an endless sparse file in the first place neither holds start-up
    // up nor hides the regular file in the next place.
    enum Kind { DEVICE, FIFO, SPARSE };
    for (Kind kind : {DEVICE, FIFO, SPARSE}) {
        TempDir dir;
        std::string special = dir.path() + "/db/" + SETTINGS_NAME;
        dir.write("db/placeholder", "");
        if (kind == DEVICE) {
            ASSERT_EQ(symlink("/dev/zero", special.c_str()), 0);
        } else if (kind == FIFO) {
            ASSERT_EQ(mkfifo(special.c_str(), 0600), 0);
        } else {
            dir.write(std::string("db/") + SETTINGS_NAME, "tellics sparse\n");
            ASSERT_EQ(truncate(special.c_str(), 64LL << 30), 0);
        }
        if (kind != SPARSE) dir.write(SETTINGS_NAME, "tellics cwd\n");
        Engine engine(dir, {}, {{"DB_DIRECTORY", dir.path() + "/db"}});
        EXPECT_EQ(startupOutput(engine), kind == SPARSE ? "\ntellics sparse\n" : "\ntellics cwd\n")
            << kind;
        EXPECT_EQ(engine.quit(), 0);
    }
}

TEST(Protocol, CommandLineGroupsRunAfterTheSettingsFile) {
    TempDir dir;
    // A file's line keeps its newline, so a line that is no command is quoted with it.
    dir.write(SETTINGS_NAME, "tellics settings\nfoo\n");
    Engine engine(dir, {"x", "-tellics", "one", "two", "-tellics", "three", "test", "-hint"});
    EXPECT_EQ(startupOutput(engine),
              "\ntellics settings\nIllegal move: foo\n\n\ntellics one\n\ntellics three\n"
              "Illegal move: hint\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Protocol, QuitBeforeTheReaderStartsEndsCleanly) {
    {
        TempDir dir;
        Engine engine(dir, {"-quit"});
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        TempDir dir;
        dir.write(SETTINGS_NAME, "tellics first\nexit\ntellics never\n");
        Engine engine(dir);
        EXPECT_EQ(engine.wait(), 0);
        EXPECT_EQ(engine.pending(0).find("never"), std::string::npos);
    }
}

TEST(Protocol, QuitThroughAPipeEndsTheProcess) {
    for (const char* command : {"quit\n", "exit\n", "tellics a\nquit\ntellics b\n"}) {
        TempDir dir;
        Engine engine(dir);
        engine.send(command);
        // Well under a second in practice; the bound only keeps a hang from blocking.
        EXPECT_EQ(engine.wait(5000), 0) << command;
        EXPECT_EQ(engine.pending(0).find("tellics b"), std::string::npos);
    }
}

TEST(Protocol, TableSizeAndLearnFile) {
    TempDir dir;
    {
        Engine engine(dir);
        engine.reply("");
        EXPECT_NE(engine.reply("hash 32").find("Created 33554432 byte transposition table"),
                  std::string::npos);
        EXPECT_EQ(engine.reply("learn"), "Created empty learn file.\n\nLearning is on.\n");
        EXPECT_EQ(engine.quit(), 0);
    }
    EXPECT_EQ(dir.read("qb-2b.Tarn20091107d.LatestXY.bin").size(), 4194304u);
    Engine again(dir);
    again.reply("");
    EXPECT_EQ(again.reply("learn"), "Learning is on.\n");
    EXPECT_EQ(again.quit(), 0);
}
