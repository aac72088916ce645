// The table size, learning and personalities over the pipes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine.h"

static const char* const LEARN_NAME = "qb-2b.Tarn20091107d.LatestXY.bin";
static const std::string CREATED_16 = "Created 16777216 byte transposition table and 4194304 byte learn table.\n\n";
static const std::string CREATED_32 = "Created 33554432 byte transposition table and 4194304 byte learn table.\n\n";
static const std::string TOO_SMALL = "The transposition table size must be > 16777216 bytes\n";

TEST(Server, HashSizes) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const struct {
        const char* line;
        std::string reply;
    } cases[] = {
        // The largest power of two that fits.
        {"hash 40", CREATED_32},
        {"hash 16", CREATED_16},
        // Less than the least there is makes the least there is.
        {"hash 40", CREATED_32},
        {"hash 8", TOO_SMALL + CREATED_16},
        {"hash 40", CREATED_32},
        {"hash", TOO_SMALL + CREATED_16},
        // A size that cannot be had is refused, and the table in use stays.
        {"hash 1000000000", "Not enough memory to make the transposition tables\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine.reply(c.line), c.reply) << c.line;
    EXPECT_EQ(engine.quit(), 0);
}

static bool allZero(const std::string& bytes) { return bytes.find_first_not_of('\0') == std::string::npos; }

TEST(Server, QuitAndStopSignalsSaveWhatWasLearned) {
    for (int ending : {0, SIGTERM, SIGHUP}) {
        TempDir dir;
        Engine engine(dir);
        engine.reply("");
        engine.reply("learn");
        EXPECT_TRUE(allZero(dir.read(LEARN_NAME)));
        // A short crazyhouse game that the engine, playing Black, wins.
        engine.reply("easy");
        engine.reply("reset");
        for (const char* move : {"force", "e2e4", "e7e5", "g1f3", "b8c6"}) engine.reply(move);
        engine.reply("result 0-1");
        // Learning already on keeps the table; nothing is written before the engine ends.
        EXPECT_EQ(engine.reply("learn"), "Learning is on.\n");
        EXPECT_TRUE(allZero(dir.read(LEARN_NAME)));
        if (ending)
            engine.signal(ending);
        else
            engine.send("quit\n");
        EXPECT_EQ(engine.wait(), 0) << ending;
        std::string learned = dir.read(LEARN_NAME);
        EXPECT_EQ(learned.size(), 4194304u) << ending;
        EXPECT_FALSE(allZero(learned)) << ending;
    }
}

TEST(Server, ALearnFileThatCannotBeReadIsNeverWrittenOver) {
    enum Kind { DIRECTORY_LINK, UNREADABLE };
    for (Kind kind : {DIRECTORY_LINK, UNREADABLE}) {
        // Permissions do not hold a privileged user back.
        if (kind == UNREADABLE && geteuid() == 0) continue;
        TempDir dir;
        std::string learnPath = dir.path() + "/" + LEARN_NAME;
        if (kind == DIRECTORY_LINK) {
            dir.write("elsewhere/placeholder", "");
            ASSERT_EQ(symlink("elsewhere", learnPath.c_str()), 0);
        } else {
            dir.write(LEARN_NAME, "kept");
            ASSERT_EQ(chmod(learnPath.c_str(), 0), 0);
        }
        Engine engine(dir);
        engine.reply("");
        std::string said = engine.reply("learn");
        EXPECT_NE(said.find("Could not"), std::string::npos) << said;
        EXPECT_EQ(said.substr(said.find('\n') + 1), "Learning is off.\n") << said;
        engine.reply("reset");
        for (const char* move : {"force", "e2e4", "e7e5"}) engine.reply(move);
        engine.reply("result 0-1");
        EXPECT_EQ(engine.reply("learn"), "Learning is off.\n");
        EXPECT_EQ(engine.quit(), 0);
        struct stat st;
        ASSERT_EQ(lstat(learnPath.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), kind == DIRECTORY_LINK);
        if (kind == UNREADABLE) {
            chmod(learnPath.c_str(), 0600);
            EXPECT_EQ(dir.read(LEARN_NAME), "kept");
        }
    }
}

// A personality named by its full path is read wherever the engine runs, not looked for below
// the current directory.
TEST(Server, PersonalityByFullPathIsRead) {
    TempDir run, elsewhere;
    elsewhere.write("full.txt", "tellics fromfull\n");
    Engine engine(run, {"x", "-personality", elsewhere.path() + "/full.txt"});
    engine.reply("");
    EXPECT_NE(engine.reply("reset").find("tellics fromfull\n"), std::string::npos);
}

TEST(Server, PersonalityIsChosenAtEachNewGame) {
    const std::string hello = "tellics kibitz Hello from Quillbrae 2b.Tarn20091107d.LatestXY";
    TempDir dir;
    // A personality that starts a game itself must not choose again.
    dir.write("one.txt", "tellics fromone\nreset\n");
    dir.write("two.txt", "tellics fromtwo\n");
    dir.write(SETTINGS_NAME, "xboard\npersonality one.txt\nreset\n");
    Engine engine(dir);
    std::string start = engine.reply("");
    // The settings file's own "reset" is read from a command file: no personality then.
    EXPECT_NE(start.find("found personality\n" + hello + " \n"), std::string::npos) << start;
    EXPECT_EQ(engine.reply("reset"), hello + "\ntellics fromone\n" + hello + " \n Personality: one.txt \n");
    // A known partner keeps the game-end lines out of the greetings.
    engine.reply("partner pal");
    EXPECT_EQ(engine.reply("personality two.txt"), "found personality\n");
    EXPECT_EQ(engine.reply("personality missing.txt"), "found personality\n");
    // Each new game draws one of the three; the draw is seeded with the time in seconds.
    const std::string greetings[3] = {
        hello + "\ntellics fromone\n" + hello + " \n Personality: one.txt \n",
        hello + "\ntellics fromtwo\n Personality: two.txt \n",
        hello + " Personality: missing.txt \n",
    };
    int first = -1;
    bool another = false;
    for (int game = 0; game < 20 && !another; game++) {
        std::string greeting = engine.reply("variant crazyhouse");
        int which = -1;
        for (int i = 0; i < 3; i++)
            if (greeting == greetings[i]) which = i;
        EXPECT_NE(which, -1) << greeting;
        if (first == -1) first = which;
        another = which != first;
        engine.reply("result 1-0");
        usleep(300000);
    }
    EXPECT_TRUE(another);
    EXPECT_EQ(engine.quit(), 0);
}

// Two engines in one folder: the second writes a transcript of its own name and says so, and
// leaves the first's transcript and learn file alone.
TEST(Server, ASecondEngineInTheFolderKeepsOffTheFirstsFiles) {
    TempDir dir;
    Engine first(dir);
    first.reply("");
    EXPECT_EQ(first.reply("learn"), "Created empty learn file.\n\nLearning is on.\n");
    Engine second(dir);
    const std::string told = second.expect(" Quillbrae ");
    const std::string prefix = "this one's transcript is ";
    ASSERT_NE(told.find("Another engine writes qb-2b.Tarn20091107d.LatestXY.txt in this folder; " + prefix),
              std::string::npos) << told;
    const size_t at = told.find(prefix) + prefix.size();
    const std::string own = told.substr(at, told.find(',', at) - at);
    second.reply("");
    EXPECT_EQ(second.reply("learn"), "Learning is on.\n");
    first.reply("tellics one");
    second.reply("tellics two");
    EXPECT_EQ(second.quit(), 0);
    EXPECT_EQ(first.quit(), 0);
    const std::string log = first.log();
    EXPECT_EQ(log.find('\0'), std::string::npos);
    EXPECT_NE(log.find("tellics one"), std::string::npos);
    EXPECT_EQ(log.find("tellics two"), std::string::npos);
    EXPECT_NE(dir.read(own).find("tellics two"), std::string::npos) << own;
}
