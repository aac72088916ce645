#include <string>
#include <vector>

#include "board/notation.h"
#include "support.h"

using Texts = std::vector<std::string>;

static Texts run(Board& b, int (*generator)(Board&, Move*)) {
    Move list[MOVE_LIST_SIZE];
    int n = generator(b, list);
    EXPECT_FALSE(isMove(list[n]));
    return moveTexts(list, n);
}

TEST(Evasions, CapturesAndInterpositions) {
    struct Case {
        const char* fen;
        Texts captures, quiet;
    } cases[] = {
        // Double check: king moves only, whatever the hand holds.
        {"4k3/8/8/8/1b6/8/4r3/4K3[QRBNP] w - - 0 1", {"e1e2"}, {"e1d1", "e1f1"}},
        // Knight check: the rook on d2 is pinned, the pawn may take; nothing can interpose.
        {"7k/8/8/b7/8/3n4/3RP3/4K3[Q] w - - 0 1", {"e2d3"}, {"e1d1", "e1f1"}},
        // A checker on the eighth rank: other pieces first, then each pawn promoting to a
        // queen and to a knight; a push onto the eighth rank interposes the same way.
        {"K2r4/2P1PN2/8/8/8/8/8/7k[] w - - 0 1", {"f7d8", "c7d8Q", "c7d8N", "e7d8Q", "e7d8N"},
         {"c7c8Q", "c7c8N", "a8a7", "a8b7"}},
        // The pinned rook cannot take the checker ...
        {"4k3/8/8/8/7b/4r1R1/8/4K3[] w - - 0 1", {}, {"e1d1", "e1d2", "e1f1", "e1f2"}},
        // ... but is offered as an interposer (the search rejects it after making it).
        {"4k3/8/4r3/8/7b/6R1/8/4K3[] w - - 0 1", {}, {"g3e3", "e1d1", "e1d2", "e1f1", "e1f2"}},
        // Drops between king and checker; pawns only on ranks 2 to 7.
        {"r6k/8/8/8/8/8/8/K7[RP] w - - 0 1", {},
         {"P@a2", "P@a3", "P@a4", "P@a5", "P@a6", "P@a7", "R@a2", "R@a3", "R@a4", "R@a5", "R@a6",
          "R@a7", "a1b1", "a1b2"}},
        {"7k/8/8/8/8/8/8/K6r[RP] w - - 0 1", {},
         {"R@b1", "R@c1", "R@d1", "R@e1", "R@f1", "R@g1", "a1a2", "a1b2"}},
        // A pawn's two-square step interposes, though the square it passes is off the line.
        {"k7/8/8/8/K6r/8/4P3/8[] w - - 0 1", {}, {"e2e4", "a4a3", "a4a5", "a4b3", "a4b5"}},
        {"8/4p3/8/k6R/8/8/8/K7[] b - - 0 1", {}, {"e7e5", "a5a4", "a5a6", "a5b4", "a5b6"}},
        // A pawn that has just double-stepped gives check: no en-passant answer here.
        {"4k3/8/8/3Pp3/3K4/8/8/8[] w - e6 0 2", {"d4e5"}, {"d4c3", "d4c4", "d4c5", "d4d3", "d4e3", "d4e4"}},
    };
    for (const Case& c : cases) {
        TestBoard b(c.fen);
        ASSERT_NE(b->inCheck(b->sideToMove()), 0) << c.fen;
        EXPECT_EQ(run(*b, generateEvasionCaptures), c.captures) << c.fen;
        EXPECT_EQ(run(*b, generateEvasionQuiet), c.quiet) << c.fen;
    }
}
