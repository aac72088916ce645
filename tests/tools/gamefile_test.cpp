#include "tools/gamefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static FILE* fileWith(const std::string& text) {
    FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

// Every board-A move of the text, then the closing word and the last return code.
static std::vector<std::string> movesOf(const std::string& text, int* lastCode = nullptr) {
    FILE* f = fileWith(text);
    std::vector<std::string> moves;
    char move[GAME_TOKEN_SIZE];
    int code;
    while ((code = nextGameMove(f, "A", move)) == 0 && std::string(move) != "OVER") moves.push_back(move);
    moves.push_back(move);
    if (lastCode) *lastCode = code;
    std::fclose(f);
    return moves;
}

TEST(GameFile, SkipsTagsCommentsAndBoardB) {
    int code;
    auto moves = movesOf("[Event \"x y\"] {a comment} 1A. e4 1B. d4 1b. d5 1a. e5 {c} 2A. Nf3 [T \"v\"] 1-0", &code);
    EXPECT_EQ(moves, (std::vector<std::string>{"e4", "e5", "Nf3", "OVER"}));
    EXPECT_EQ(code, 0);
}

TEST(GameFile, EndOfFileAndPlainMoveNumbers) {
    int code;
    EXPECT_EQ(movesOf("1A. e4 1a. e5", &code), (std::vector<std::string>{"e4", "e5", "OVER"}));
    EXPECT_EQ(code, -1);
    // Move numbers without a board letter give no moves; the result ends the game.
    EXPECT_EQ(movesOf("1. e4 e5 2. Nf3 0-1 1A. d4", &code), (std::vector<std::string>{"OVER"}));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(movesOf("", &code), (std::vector<std::string>{"OVER"}));
    EXPECT_EQ(code, -1);
}

TEST(GameFile, TokensAndGroups) {
    FILE* f = fileWith("{ a  b }  [x] * \n");
    char text[GAME_TOKEN_SIZE];
    readGameToken(f, text);
    EXPECT_STREQ(text, "{a b } ");
    readGameToken(f, text);
    EXPECT_STREQ(text, "[x] ");
    // A lone character at the end gets no stale word appended.
    readGameToken(f, text);
    EXPECT_STREQ(text, "*");
    readGameToken(f, text);
    EXPECT_STREQ(text, "");
    std::fclose(f);
}

TEST(GameFile, UnterminatedGroupAndLongWords) {
    FILE* f = fileWith("1A. e4 {never closed");
    char text[GAME_TOKEN_SIZE];
    ASSERT_EQ(nextGameMove(f, "a", text), 0);
    EXPECT_STREQ(text, "e4");
    testing::internal::CaptureStderr();
    EXPECT_EQ(nextGameMove(f, "a", text), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error parsing BGPN file, unterminated {\n");
    std::fclose(f);

    // Words and groups longer than a buffer are cut, never overrun.
    std::string huge(5000, 'x');
    FILE* g = fileWith(huge + " {" + huge + " " + huge + "} 1A. " + huge);
    for (int i = 0; i < 6; i++) {
        readGameToken(g, text);
        EXPECT_LT(std::string(text).size(), size_t(GAME_TOKEN_SIZE));
    }
    std::fclose(g);
}
