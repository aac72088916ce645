// The bench mode: its report, and the node count that signs the search's behaviour.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine.h"

namespace {

// The stored count of a style and depth from tests/data/bench.txt ("<style> <depth> <nodes>"
// lines), or -1.
long long storedBenchNodes(const std::string& style, int depth) {
    std::ifstream file(dataFile("bench.txt"));
    std::string s;
    int d;
    long long nodes;
    while (file >> s >> d >> nodes)
        if (s == style && d == depth) return nodes;
    return -1;
}

int countOf(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
    return n;
}

}  // namespace

// A search change that alters the count must update tests/data/bench.txt and say why.
// Each style has its own count; the modern style is the one without a style named.
TEST(Bench, NodeCountMatchesTheStoredSignatureOfEachStyle) {
    TempDir dir;
    const std::vector<std::vector<std::string>> runs = {{"bench", "8"}, {"bench", "8", "1", "classic"}, {"bench", "8", "1", "modern"}};
    for (const auto& arguments : runs) {
        const long long expected = storedBenchNodes(arguments.size() > 3 ? arguments[3] : "modern", 8);
        ASSERT_GT(expected, 0);
        Engine engine(dir, arguments);
        std::string out = engine.expect("Nodes/second: ", 120000);
        out += engine.expect("\n");
        EXPECT_EQ(countOf(out, "Position "), 13) << out;
        EXPECT_NE(out.find("Nodes searched: " + std::to_string(expected) + "\n"), std::string::npos) << out;
        EXPECT_EQ(engine.wait(), 0);
    }
}

TEST(Bench, RefusesAMalformedDepthOrThreadCount) {
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"bench", "x"}, "bench: malformed depth: x"},
        {{"bench", "-1"}, "bench: malformed depth: -1"},
        {{"bench", "99"}, "bench: malformed depth: 99"},
        {{"bench", "0", "0"}, "bench: malformed thread count: 0 (a whole number from 1 to 128)"},
        {{"bench", "0", "4x"}, "bench: malformed thread count: 4x"},
        {{"bench", "8", "1", "fancy"}, "bench: unknown style: fancy (classic or modern)"},
    };
    for (const auto& c : cases) {
        Engine engine(dir, c.arguments);
        EXPECT_EQ(engine.wait(), 1) << c.error;
        EXPECT_NE(engine.errors().find(c.error), std::string::npos) << engine.errors();
    }
}
