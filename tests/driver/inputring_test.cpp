#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/inputring.h"

// Feeds bytes as the reader does, taking a line whenever the ring refuses one (it must then
// hold one), then the end of input; returns every line in order.
static std::vector<std::string> linesOf(const std::string& bytes, bool takeOnlyWhenFull) {
    InputRing ring;
    std::vector<std::string> lines;
    char line[InputRing::SIZE];
    auto takeOne = [&] {
        EXPECT_TRUE(ring.take(line)) << "the ring refused a byte with no complete line in it";
        lines.push_back(line);
    };
    for (char c : bytes) {
        while (!ring.put(c)) {
            takeOne();
            if (testing::Test::HasFailure()) return lines;
        }
        if (!takeOnlyWhenFull && ring.lines() > 0) takeOne();
    }
    while (!ring.finish()) takeOne();
    while (ring.lines() > 0) takeOne();
    EXPECT_EQ(ring.stored(), 0);
    return lines;
}

TEST(InputRing, ZeroBytesNeverSplitShiftOrHideALine) {
    const std::string nul(1, '\0');
    const std::string longWord(600, 'a');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"tellics hi" + nul + "quit\nnext\n", {"tellics hiquit", "next"}},
        {nul + nul + "\n" + nul + "e2e4" + nul + "\r\n", {"", "e2e4"}},
        // A zero byte and then a line longer than the longest kept.
        {"x" + nul + longWord + "\nquit\n", {"x" + longWord.substr(0, 510), "quit"}},
        {nul + longWord + nul + "\n" + nul, {longWord.substr(0, 511)}},
        // The end of input after a zero byte.
        {"quit" + nul, {"quit"}},
        {"a\nb" + nul + "\r", {"a", "b"}},
    };
    for (const Case& c : cases) {
        for (bool onlyWhenFull : {false, true})
            EXPECT_EQ(linesOf(c.bytes, onlyWhenFull), c.lines) << "only when full: " << onlyWhenFull;
    }
}

TEST(InputRing, AFloodOfLinesComesOutWholeInOrder) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i++) {
        std::string line = "w" + std::to_string(i) + std::string(size_t(i % 37), 'x');
        bytes += line + (i % 2 ? "\r\n" : "\n");
        expected.push_back(line);
    }
    bytes += std::string(511, 'b') + "\n";
    expected.push_back(std::string(511, 'b'));
    EXPECT_EQ(linesOf(bytes, true), expected);
}
