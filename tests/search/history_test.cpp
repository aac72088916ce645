#include "movegen/history.h"
#include "search/history.h"
#include "support.h"

namespace {

int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

Bitboard bits(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= 1ULL << sq(n);
    return b;
}

// Moves in coordinate text, "N@f5" for a drop; the piece is read from the board.
Move word(const Board& b, const char* text) {
    if (text[1] == '@') {
        const char* letters = " PRNBQK";
        int piece = int(std::strchr(letters, text[0]) - letters);
        return makeMoveWord(DROP_FROM, sq(text + 2), piece);
    }
    int from = sq(text), to = sq(text + 2);
    return makeMoveWord(from, to, b.square[from]);
}

void play(Board& b, std::initializer_list<const char*> moves) {
    for (const char* m : moves) b.makeMove(word(b, m));
}

int poolSize(const History& h, int c) {
    int n = 0;
    for (int t = PAWN; t <= KING; t++) n += popCount(h.targets[t][c][0]) + popCount(h.targets[t][c][1]);
    return n;
}

}  // namespace

TEST(History, NewTargetsPushOutTheFirstWeakerMember) {
    History h;
    h.reset();
    const Bitboard centre = bits({"d3", "d4", "d5", "d6", "e3", "e4", "e5", "e6"});
    historyUpdate(h, WHITE, makeMoveWord(sq("b1"), sq("a3"), KNIGHT), 4);
    EXPECT_EQ(h.targets[PAWN][WHITE][0], centre & ~bits({"d3"}));
    EXPECT_EQ(h.targets[KNIGHT][WHITE][0], centre | bits({"a3"}));
    historyUpdate(h, WHITE, makeMoveWord(DROP_FROM, sq("f5"), KNIGHT), 1);
    EXPECT_EQ(h.targets[PAWN][WHITE][0], centre & ~bits({"d3", "d4"}));
    EXPECT_EQ(h.targets[KNIGHT][WHITE][1], bits({"f5"}));
    historyUpdate(h, WHITE, makeMoveWord(sq("a1"), sq("a2"), ROOK), 0);  // a count of 0 beats nobody
    historyUpdate(h, WHITE, makeMoveWord(sq("b1"), sq("a3"), KNIGHT), 2);  // already preferred: only counts
    EXPECT_EQ(h.count[sq("a3")][KNIGHT][WHITE][0], 6u);
    EXPECT_EQ(h.targets[PAWN][WHITE][0], centre & ~bits({"d3", "d4"}));
    EXPECT_EQ(h.targets[ROOK][WHITE][0], centre);
    EXPECT_EQ(h.targets[PAWN][BLACK][0], centre);

    // Once the pawn set is empty the rook set gives up its lowest member.
    const char* targets[] = {"h3", "h4", "h5", "h6", "g3", "g4", "g5"};
    for (const char* t : targets) historyUpdate(h, WHITE, makeMoveWord(sq("g1"), sq(t), QUEEN), 3);
    EXPECT_EQ(h.targets[PAWN][WHITE][0], 0u);
    EXPECT_EQ(h.targets[ROOK][WHITE][0], centre & ~bits({"d3"}));
    EXPECT_EQ(poolSize(h, WHITE), 48);
    EXPECT_EQ(poolSize(h, BLACK), 48);

    // King members are never pushed out, however weak.
    for (int t = PAWN; t <= QUEEN; t++)
        for (int k = 0; k < 2; k++)
            for (Bitboard b = h.targets[t][WHITE][k]; b;) h.count[popLowest(b)][t][WHITE][k] = 100;
    const Bitboard kingSet = h.targets[KING][WHITE][0];
    historyUpdate(h, WHITE, makeMoveWord(sq("c1"), sq("b2"), BISHOP), 50);
    EXPECT_EQ(h.targets[KING][WHITE][0], kingSet);
    EXPECT_EQ(h.targets[BISHOP][WHITE][0] & bits({"b2"}), 0u);
}

TEST(History, DecayDividesCountsByFive) {
    History h;
    h.reset();
    h.count[sq("a3")][KNIGHT][WHITE][0] = 14;
    h.count[sq("f5")][QUEEN][BLACK][1] = 4;
    h.count[sq("h8")][KING][BLACK][0] = 1000;
    const Bitboard before = h.targets[PAWN][WHITE][0];
    decayHistory(h);
    EXPECT_EQ(h.count[sq("a3")][KNIGHT][WHITE][0], 2u);
    EXPECT_EQ(h.count[sq("f5")][QUEEN][BLACK][1], 0u);
    EXPECT_EQ(h.count[sq("h8")][KING][BLACK][0], 200u);
    EXPECT_EQ(h.targets[PAWN][WHITE][0], before);
}

TEST(TacticalTests, RecaptureAndStandPat) {
    struct Case {
        const char* fen;
        std::initializer_list<const char*> moves;
        bool checkBefore;  // the side that made the last move was in check before it
        bool recapture, standPat;
    } cases[] = {
        // Pawn takes knight, pawn takes back unsupported.
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", {"e4d5", "c6d5"}, false, true, true},
        // The recapturing pawn is supported: no extension, unless it answered a check.
        {"4k3/8/2p1p3/3n4/4P3/8/8/4K3 w - - 0 1", {"e4d5", "c6d5"}, false, false, true},
        {"4k3/8/2p1p3/3n4/4P3/8/8/4K3 w - - 0 1", {"e4d5", "c6d5"}, true, true, true},
        // Knight takes pawn, pawn takes knight: won 92 more than it lost, no standing pat.
        {"4k3/8/4p3/3p4/8/2N5/8/4K3 w - - 0 1", {"c3d5", "e6d5"}, false, true, false},
        // A quiet move, or a capture elsewhere.
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", {"e4d5", "e8e7"}, false, false, true},
        {"4k3/8/2p5/3n1p2/4P3/8/8/4K3 w - - 0 1", {"e4d5", "f5f4", "d5c6"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TestBoard b(c.fen);
        play(*b, c.moves);
        EXPECT_EQ(recaptureTest(*b, c.checkBefore), c.recapture);
        EXPECT_EQ(standPatAllowed(*b), c.standPat);
    }
}

TEST(TacticalTests, ThreatTest) {
    struct Case {
        const char* fen;
        const char* move;
        bool threat;
        int gainBefore = 0;  // best capture gain of the position the move was made from
    } cases[] = {
        {"4k3/8/8/3q4/8/8/8/1N2K3 w - - 0 1", "b1c3", true},     // attacks an undefended queen
        // ... worth less than a capture the move passed up.
        {"4k3/8/8/3q4/8/8/8/1N2K3 w - - 0 1", "b1c3", false, 390},
        {"4k3/8/8/3q4/1p6/8/8/1N2K3 w - - 0 1", "b1c3", false},  // from a square it loses
        {"4k3/8/8/3q4/1p6/8/1P6/1N2K3 w - - 0 1", "b1c3", true}, // same square, defended
        {"4k3/8/4p3/3q4/8/8/8/1N2K3 w - - 0 1", "b1c3", true},   // defended queen, worth more
        {"4k3/8/4p3/3r4/8/8/8/1N2K3 w - - 0 1", "b1c3", false},  // defended rook, worth too little
        {"4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "c3d5", true},     // any capture
        // A queen on a square the enemy attacks, even defended, threatens nothing.
        {"4k3/7r/8/8/1n6/8/2P5/3QK3 w - - 0 1", "d1d3", false},
        {"4k3/7r/8/8/8/8/2P5/3QK3 w - - 0 1", "d1d3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TestBoard b(c.fen);
        int to = sq(c.move + 2);
        play(*b, {c.move});
        EXPECT_EQ(threatTest(*b, to, c.gainBefore), c.threat);
    }
}

TEST(TacticalTests, DefenceTest) {
    struct Case {
        const char* fen;
        std::initializer_list<const char*> moves;
        bool defence;
    } cases[] = {
        // The knight attacked by g5-g4 steps away to a square no worse.
        {"4k3/8/8/6p1/8/5N2/8/4K3 b - - 0 1", {"g5g4", "f3d4"}, true},
        // ... to a square attacked twice.
        {"3rk3/b7/8/6p1/8/5N2/8/4K3 b - - 0 1", {"g5g4", "f3d4"}, false},
        // Not attacked by the last move.
        {"4k3/8/8/8/6p1/5N2/8/4K3 b - - 0 1", {"e8e7", "f3d4"}, false},
        // The rook covers the pawn that Rh5 attacked, from a square Black does not attack.
        {"4k2r/8/8/1P6/8/8/8/R3K3 b - - 0 1", {"h8h5", "a1a5"}, true},
        // ... but not when Black attacks that pawn twice.
        {"4k2r/8/2p5/1P6/8/8/8/R3K3 b - - 0 1", {"h8h5", "a1a5"}, false},
        // A knight may cover a pawn that way, not a rook.
        {"4k2r/8/8/1P6/8/8/4N3/4K3 b - - 0 1", {"h8h5", "e2c3"}, true},
        {"4k2r/8/8/1R6/8/8/4N3/4K3 b - - 0 1", {"h8h5", "e2c3"}, false},
        // A pawn that was defended already needed no help.
        {"4k2r/8/8/1P6/P7/8/4N3/4K3 b - - 0 1", {"h8h5", "e2c3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TestBoard b(c.fen);
        const char* last = *(c.moves.end() - 1);
        play(*b, c.moves);
        EXPECT_EQ(defenceTest(*b, sq(last), sq(last + 2)), c.defence);
    }
}
