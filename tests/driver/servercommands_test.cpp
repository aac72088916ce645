/*
 * Sends single server lines to the engine and compares the replies, along with the partner and
 * personality fields they change. Reading the captured text empties it, so a comparison sees only
 * what was written since the last one. The tables run in order on one engine, and a step can
 * depend on the state left by the step before it.
 */
#include <string>

#include "driver/servercommands.h"
#include "driver_support.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/transtable.h"

class ServerCommandsTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // With no name stored, the first "partner alice" counts as a new partner.
        engine().driver.partnerName[0] = '\0';
        std::string told;
        if (!engine().tables.learn.allocated()) allocateTables(engine().tables, MIN_TABLE_BYTES, told);
        // Drops whatever the set-up wrote, so that the first comparison starts from nothing.
        capture.text();
    }
    void TearDown() override {
        engine().modes.learnEnabled = 0;
        engine().driver.partnerPresent = 0;
        DriverTest::TearDown();
    }
};

TEST_F(ServerCommandsTest, PartnerIsGreetedOncePerName) {
    const std::string web = QUILLBRAE_WEB_ADDRESS;
    const std::string greeting = "tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the "
                                 "commands I understand" + (web.empty() ? "." : " and please visit " + web) +
                                 "\ntellics set formula f4 && f1 \ntellics unseek\n";
    // The greeting goes out when the name differs from the stored one. A bare "partner" clears the
    // name, which is why bob is greeted again in the last step.
    const struct {
        const char* line;
        std::string reply;
        const char* name;
    } steps[] = {
        {"partner alice", greeting, "alice"},
        {"partner alice", "", "alice"},
        // Some servers ring a bell in front of the handle; it is not part of the name.
        {"partner \aalice", "", "alice"},
        {"partner \abob", greeting, "bob"},
        {"partner", "tellics set formula f4 && f2\n", ""},
        {"partner bob", greeting, "bob"},
    };
    for (const auto& s : steps) {
        run(s.line);
        EXPECT_EQ(capture.text(), s.reply) << s.line;
        EXPECT_STREQ(engine().driver.partnerName, s.name) << s.line;
        EXPECT_EQ(engine().driver.partnerPresent, s.name[0] != '\0') << s.line;
    }
}

TEST_F(ServerCommandsTest, PtellRepliesToWhatItDoesNotUnderstand) {
    run("variant bughouse");
    capture.text();
    // With "ptell " in front the line is 511 characters long, and the reply must still quote the
    // word whole.
    const std::string longWord(505, 'w');
    const struct {
        std::string line;
        std::string reply;
    } cases[] = {
        {"ptell what now", "tellics ptell Sorry , I didn't understand what now\n"},
        {"ptell blah", "tellics ptell Sorry , I didn't understand blah \n"},
        {"ptell " + longWord, "tellics ptell Sorry , I didn't understand " + longWord + " \n"},
        // The partner's own polite answers get none.
        {"ptell Sorry, I don't know", ""},
        {"ptell NotSorryAtAll x", ""},
        {"ptell OK,thanks", ""},
        {"ptell ok, thanks", "tellics ptell Sorry , I didn't understand ok, thanks\n"},
        {"ptell flag", "tellics flag\n"},
    };
    // The reply quotes two words joined by a space, so a lone "blah" is followed by a blank.
    // "Sorry" silences it even inside a longer word, while "OK" counts only in capitals.
    for (const auto& c : cases) {
        // Cleared for each case, so that the 1 below proves this very line marked the partner as
        // present, even when it got no reply.
        engine().driver.partnerPresent = 0;
        run(c.line.c_str());
        EXPECT_EQ(capture.text(), c.reply) << c.line;
        EXPECT_EQ(engine().driver.partnerPresent, 1) << c.line;
    }
}

TEST_F(ServerCommandsTest, OnlyTenPersonalitiesAreStored) {
    const int saved = engine().driver.personalityCount;
    engine().driver.personalityCount = 0;
    for (int i = 0; i < MAX_PERSONALITIES; i++) {
        run(("personality p" + std::to_string(i)).c_str());
        EXPECT_EQ(capture.text(), "found personality\n") << i;
    }
    run("personality eleventh");
    EXPECT_EQ(capture.text(), "Only ten personalities fit; eleventh is not stored\n");
    EXPECT_EQ(engine().driver.personalityCount, MAX_PERSONALITIES);
    // The last slot still holds its own name: the refused one did not overwrite it.
    EXPECT_STREQ(engine().driver.personalityFiles[9], "p9");
    engine().driver.personalityCount = saved;
}
