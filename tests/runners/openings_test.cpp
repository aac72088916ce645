// Start positions read from EPD and FEN lines.
#include <gtest/gtest.h>

#include <fstream>

#include "openings.h"
#include "support.h"

// Each accepted line is compared with the whole FEN that parseOpening stores, so the table pins
// how gaps are filled: without counters the result ends in "0 1", an empty hand written [-]
// becomes [], and a line without brackets gains none.
TEST(Openings, FenAndEpdLinesGiveSixFields) {
    const struct {
        // fen is the expected result, not a copy of the input: hmvc 2 and fmvn 7 become the
        // closing "2 7", so fullmove is 7.
        const char *line, *fen;
        bool white;
        int fullmove;
    } cases[] = {
        // The openings file's form: a FEN with hands, ended by ";".
        {"rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/2N5/PPPP1PPP/R1BQK1NR[] b KQkq - 3 3;",
         "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/2N5/PPPP1PPP/R1BQK1NR[] b KQkq - 3 3", false, 3},
        // EPD: four fields, the counters from opcodes, other opcodes ignored.
        {"rnbqkbnr/ppp2ppp/4p3/3P4/3P4/8/PPP2PPP/RNBQKBNR[P] w KQkq - hmvc 2; fmvn 7; id \"x y\";",
         "rnbqkbnr/ppp2ppp/4p3/3P4/3P4/8/PPP2PPP/RNBQKBNR[P] w KQkq - 2 7", true, 7},
        {"4k3/8/8/8/8/8/8/4K3[Qq] w - - bm Q@e7;", "4k3/8/8/8/8/8/8/4K3[Qq] w - - 0 1", true, 1},
        {"4k3/8/8/8/8/8/8/4K3[-] b - -", "4k3/8/8/8/8/8/8/4K3[] b - - 0 1", false, 1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40", true, 40},
    };
    for (const auto& c : cases) {
        Opening o;
        std::string error;
        ASSERT_TRUE(parseOpening(c.line, o, error)) << c.line << ": " << error;
        EXPECT_EQ(o.fen, c.fen) << c.line;
        EXPECT_EQ(o.whiteToMove, c.white) << c.line;
        EXPECT_EQ(o.fullmove, c.fullmove) << c.line;
    }
    const char* malformed[] = {
        "4k3/8/8/8/8/8/8/4K3[] w -",          // three fields
        "4k3/8/8/8/8/8/8/4K3[] x - -",        // side to move
        "4k3/8/8/8/8/8/4K3[] w - -",          // seven ranks
        "4k3/8/8/8/8/8/8/4K3[Pz] w - -",      // a hand that is no piece
        "4k3/8/8/8/8/8/8/4K3[P w - -",        // an open bracket
        "4k3/8/8/8/8/8/8/4K3[] w - e9",       // no such square
        "4k3/8/8/8/8/8/8/4K3[] w KQx -",      // castling
    };
    for (const char* line : malformed) {
        Opening o;
        // Fresh for each line, so a reason left by an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_FALSE(parseOpening(line, o, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(Openings, AFileSkipsCommentsAndNamesItsBadLine) {
    Scratch scratch;
    std::string path = scratch.path + "/start.epd";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // readOpenings opens the file.
    std::ofstream(path) << "# two positions\n\n4k3/8/8/8/8/8/8/4K3[Qq] w - -;\r\n"
                        << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1\n";
    std::vector<Opening> openings;
    std::string error;
    ASSERT_TRUE(readOpenings(path, openings, error)) << error;
    // Must hold before openings[0] is read.
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0].fen, "4k3/8/8/8/8/8/8/4K3[Qq] w - - 0 1");
    std::ofstream(path, std::ios::app) << "4k3/8/8 w - -\n";
    EXPECT_FALSE(readOpenings(path, openings, error));
    // The number counts physical lines: comment, blank and two positions come first, so the
    // appended line, with three ranks, is the fifth.
    EXPECT_NE(error.find(path + ":5: "), std::string::npos) << error;
    EXPECT_FALSE(readOpenings(scratch.path + "/none.epd", openings, error));
    EXPECT_NE(error.find("none.epd: No such file"), std::string::npos) << error;
}
