#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine.h"

TEST(Input, LinesInOneBurstRunInOrderEachLoggedBeforeItsReply) {
    TempDir dir;
    Engine engine(dir);
    engine.send("tellics a\ntellics b\r\n");
    EXPECT_NE(engine.expect("\ntellics a\n\ntellics b\n").find(" Quillbrae "), std::string::npos);
    EXPECT_EQ(engine.quit(), 0);
    EXPECT_NE(engine.log().find("< tellics a\n> \ntellics a\n< tellics b\n> \ntellics b\n< quit\n"),
              std::string::npos);
}

TEST(Input, LineInTwoPiecesRunsOnlyWhenComplete) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.send("tellics pie");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(engine.pending(0), "");
    engine.send("ce\ntellics next\n");
    EXPECT_EQ(engine.expect("\ntellics next\n"), "\ntellics piece\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Input, LongLinesAndFloodsArriveWholeInOrderOnce) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    // A line is cut to 511 characters; the rest of it is dropped up to its newline.
    std::string word(600, 'a');
    engine.send("tellics " + word + "\ntellics after\n");
    EXPECT_EQ(engine.expect("\ntellics after\n"), "\ntellics " + word.substr(0, 511 - 8) + "\n");
    // Far more unread input than the ring holds, with lines that cross its end.
    std::string burst, expected;
    for (int i = 0; i < 300; i++) {
        std::string w = "w" + std::to_string(i) + std::string(size_t(i % 37), 'x');
        burst += "tellics " + w + "\n";
        expected += "\ntellics " + w + "\n";
    }
    engine.send(burst + "tellics " + std::string(700, 'b') + "\ntellics end\n");
    EXPECT_EQ(engine.expect("\ntellics end\n"),
              expected + "\ntellics " + std::string(503, 'b') + "\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Input, EndOfInputRunsWhatWasReadThenExits) {
    for (const char* last : {"tellics bye\n", "tellics bye"}) {
        TempDir dir;
        Engine engine(dir);
        engine.send(std::string("tellics first\n") + last);
        engine.closeInput();
        EXPECT_EQ(engine.wait(), 0);
        EXPECT_NE(engine.pending(0).find("\ntellics first\n\ntellics bye\n"), std::string::npos);
    }
}

TEST(Input, BrokenOutputEndsWithExitCodeOne) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.closeOutput();
    engine.send("hint\n");
    EXPECT_EQ(engine.wait(), 1);
    EXPECT_EQ(engine.errors().rfind("output(): ", 0), 0u) << engine.errors();
    EXPECT_NE(engine.errors().find("Broken pipe"), std::string::npos);
}

TEST(Input, ZeroBytesNeitherSplitNorDelayNorHideLines) {
    const std::string nul(1, '\0');
    {
        TempDir dir;
        Engine engine(dir);
        engine.reply("");
        // The text after a zero byte is no command of its own, and the next reply is not late.
        EXPECT_EQ(engine.reply("tellics hi" + nul + "quit"), "\ntellics hiquit\n");
        EXPECT_EQ(engine.reply(nul + "tellics again" + nul), "\ntellics again\n");
        // A zero byte, then a line longer than the ring: "quit" is still heard.
        engine.send("tellics " + nul + std::string(700, 'z') + "\nquit\n");
        EXPECT_EQ(engine.wait(), 0);
    }
    TempDir dir;
    Engine engine(dir, {"-analyze"});
    engine.send("reset\n" + nul + std::string(700, 'z') + nul);
    engine.closeInput();
    EXPECT_EQ(engine.wait(), 0);
}
