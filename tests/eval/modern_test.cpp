#include <set>
#include <string>

#include "driver/servercommands.h"
#include "eval/evaluation.h"
#include "eval/modern.h"
#include "support.h"

namespace {

const char* const POSITIONS[] = {
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R[Np] w KQkq - 0 5",
    "2kr3r/ppp2ppp/2n5/3qp3/1b1P4/2N2Q2/PPP2PPP/R1B1K2R[RPPbn] b KQ - 0 12",
    "r4rk1/1pp2ppp/p1np4/4p3/2B1P1n1/2NP4/PPP2PPP/R1B2RK1[QBNPqbp] w - - 0 13",
    "6k1/5ppp/8/3Q4/8/8/1q3PPP/6K1[] w - - 0 30",
};

}  // namespace

TEST(ModernEvaluation, MirroredPositionScoresTheSameForTheSideToMove) {
    for (bool bughouse : {false, true}) {
        for (const char* fen : POSITIONS) {
            SCOPED_TRACE(fen);
            TestBoard a(fen, bughouse), m(colourFlipped(fen).c_str(), bughouse);
            EXPECT_EQ(evalModern(*a, bughouse), evalModern(*m, bughouse));
        }
    }
    // The start position is worth the tempo, and more while the king danger weighs who is to move.
    TestBoard start;
    const int tempo = modernTables.weights[0][MW_TEMPO];
    EXPECT_GE(evalModern(*start, false), tempo);
    modernTables.weights[0][MW_ENEMY_TO_MOVE] = 0;
    EXPECT_EQ(evalModern(*start, false), tempo);
    resetModernWeights();
}

TEST(ModernEvaluation, TraceWeighsToTheSameScore) {
    // Every weight in use, board control, the king-zone attacks, threats, mobility and checks by
    // moves too, with and without the classic base.
    for (int base : {0, 1}) {
        for (int set = 0; set < 2; set++) {
            modernTables.weights[set][MW_CONTROL] = 7;
            modernTables.weights[set][MW_RING_ATTACK] = 30;
            modernTables.weights[set][MW_BASE] = base;
            for (int i = MW_HANGING; i < MW_COUNT; i++) modernTables.weights[set][i] = 20 + i;
        }
        for (bool bughouse : {false, true}) {
            for (const char* fen : POSITIONS) {
                SCOPED_TRACE(fen);
                TestBoard b(fen, bughouse);
                ModernTrace trace;
                traceModern(*b, bughouse, trace);
                long long white = modernScoreOfTrace(trace, modernWeightsFor(!bughouse));
                white = std::max<long long>(-EVAL_LIMIT, std::min<long long>(EVAL_LIMIT, white));
                EXPECT_EQ(evalModern(*b, bughouse), b->sideToMove() == WHITE ? white : -white);
            }
        }
    }
    resetModernWeights();
}

TEST(ModernEvaluation, ClassicBaseAddsOnlyTheDropTerms) {
    // With the drop terms weighed at nothing, the score is the classic one, whatever the
    // vector's own pieces are worth.
    for (int set = 0; set < 2; set++) {
        int* w = modernTables.weights[set];
        w[MW_BASE] = 1;
        w[MW_TEMPO] = w[MW_DROP_MOBILITY] = 0;
        for (int i = MW_HAND; i < MW_TEMPO; i++) w[i] = 0;
        for (int i = MW_HANGING; i < MW_COUNT; i++) w[i] = 0;
        w[MW_VALUE + ROOK - 1] = 999;
        w[MW_CONTROL] = 50;
        w[MW_LACK] = 300;
    }
    refreshModernTables();
    for (bool bughouse : {false, true}) {
        for (const char* fen : POSITIONS) {
            SCOPED_TRACE(fen);
            TestBoard b(fen, bughouse);
            EXPECT_EQ(evalModern(*b, bughouse), eval(*b, bughouse));
        }
    }
    resetModernWeights();
}

// The counts behind Black's king danger from White's drops and pieces, and a threat.
TEST(ModernEvaluation, KingDangerAndThreatsCount) {
    struct Case {
        const char* fen;
        int weight, count;
    } cases[] = {
        // Knight checks from e7, f6 and h6: the g7 pawn takes on f6 and h6, so e7 alone.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[N] w - - 0 1", MW_CHECK + KNIGHT - 1, 1},
        // A knight on g4 guards f6 and h6: a knight dropped there is no longer taken for free.
        {"6k1/5ppp/8/8/6N1/8/5PPP/6K1[N] w - - 0 1", MW_CHECK + KNIGHT - 1, 3},
        // Without a knight in hand, no knight checks count.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1", MW_CHECK + KNIGHT - 1, 0},
        // Rook checks along the back rank: the king takes on f8 and h8, not on a8 to e8.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1", MW_CHECK + ROOK - 1, 5},
        // Pawn checks from f7 and h7 are blocked by pawns there.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[P] w - - 0 1", MW_CHECK + PAWN - 1, 0},
        // The a1 rook checks from a8, unguarded; the king may step to f8 and h8.
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1[] w - - 0 1", MW_MOVE_CHECK + ROOK - ROOK, 1},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1[] w - - 0 1", MW_ZONE_ATTACKER + ROOK - ROOK, 0},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1[] w - - 0 1", MW_KING_FLIGHT, 2},
        // A bishop on b7 guards a8: no check by the rook counts.
        {"6k1/1b3ppp/8/8/8/8/5PPP/R5K1[] w - - 0 1", MW_MOVE_CHECK + ROOK - ROOK, 0},
        // The d5 knight checks from e7 (f6 is the g7 pawn's) and attacks the zone on f6.
        {"6k1/5ppp/8/3N4/8/8/5PPP/6K1[] w - - 0 1", MW_MOVE_CHECK + KNIGHT - ROOK, 1},
        {"6k1/5ppp/8/3N4/8/8/5PPP/6K1[] w - - 0 1", MW_ZONE_ATTACKER + KNIGHT - ROOK, 1},
        // The d1 queen checks from d8 and reaches nothing of the zone.
        {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1[] w - - 0 1", MW_MOVE_CHECK + QUEEN - ROOK, 1},
        {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1[] w - - 0 1", MW_ZONE_ATTACKER + QUEEN - ROOK, 0},
        // White to move; Black holds two knights and pawns, the pawns counted once.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[ppnn] w - - 0 1", MW_ENEMY_TO_MOVE, 1},
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[ppnn] b - - 0 1", MW_ENEMY_TO_MOVE, 0},
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[ppnn] w - - 0 1", MW_DEFENDER_HAND, 3},
        // A knight dropped on f6 or h6 would check, but the g7 pawn takes it there.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1[N] w - - 0 1", MW_UNSAFE_CHECK, 2},
        // The queen's diagonal reaches g4 and h5 of the king's flank (files e to h, ranks 8 to 4).
        {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1[] w - - 0 1", MW_FLANK_ATTACK, 2},
        {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1[] w - - 0 1", MW_NO_QUEEN, 0},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1[] w - - 0 1", MW_NO_QUEEN, 1},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1[Q] w - - 0 1", MW_NO_QUEEN, 0},
        // Not danger but a threat, White's count minus Black's: the d6 knight attacks the e8 rook.
        {"4r1k1/5ppp/3N4/8/8/8/5PPP/6K1[] w - - 0 1", MW_MINOR_THREAT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TestBoard b(c.fen);
        ModernTrace trace;
        traceModern(*b, false, trace);
        const int count =
            c.weight >= MW_DANGER_END ? trace.linear[c.weight] : trace.danger[BLACK][dangerSlot(c.weight)];
        EXPECT_EQ(count, c.count) << modernWeightName(0, c.weight);
    }
}

TEST(ModernEvaluation, WeightsAreSetByName) {
    std::set<std::string> names;
    for (int set = 0; set < 2; set++)
        for (int i = 0; i < MW_COUNT; i++) names.insert(modernWeightName(set, i));
    EXPECT_EQ(names.size(), size_t(2 * MW_COUNT));
    EXPECT_STREQ(modernWeightName(0, MW_VALUE + ROOK - 1), "zh_value_r");
    EXPECT_STREQ(modernWeightName(1, MW_RANK + 8 * (KING - 1) + 7), "bh_psq_k_r8");
    EXPECT_EQ(modernWeightName(2, 0), nullptr);

    TestBoard b("6k1/5ppp/8/8/8/8/5PPP/6K1[R] w - - 0 1");
    const int before = evalModern(*b, false);
    EXPECT_TRUE(isParameterCommand("zh_hand_r"));
    EXPECT_TRUE(parameterCommand(engine(), "zh_hand_r", "115"));
    EXPECT_EQ(evalModern(*b, false), before + 100 - modernDefaults[0][MW_HAND + ROOK - 1] + 15);
    EXPECT_TRUE(parameterCommand(engine(), "bh_hand_r", "0"));
    EXPECT_EQ(modernTables.weights[0][MW_HAND + ROOK - 1], 115);
    // A piece's value on the board comes from the tables the command rebuilds, when the
    // vector values its pieces itself.
    EXPECT_TRUE(parameterCommand(engine(), "zh_base", "0"));
    TestBoard rook("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    const int withRook = evalModern(*rook, false);
    EXPECT_TRUE(parameterCommand(engine(), "zh_value_r", std::to_string(modernDefaults[0][MW_VALUE + ROOK - 1] + 100).c_str()));
    EXPECT_EQ(evalModern(*rook, false), withRook + 100);
    EXPECT_FALSE(isParameterCommand("zh_hand_x"));
    EXPECT_FALSE(isParameterCommand("hand_r"));
    resetModernWeights();
    EXPECT_EQ(evalModern(*b, false), before);
}

TEST(ModernEvaluation, BoardSumsServeOnlyTheTableTheyWereMadeUnder) {
    // White's two bishops on the c-file, none of Black's: a c-file bishop weight moves the score.
    const char* fen = POSITIONS[2];
    for (bool bughouse : {false, true}) {
        TestBoard before(fen, bughouse);
        const int old = evalModern(*before, bughouse);
        modernTables.weights[bughouse ? 1 : 0][MW_FILE + (BISHOP - 1) * 4 + 2] += 40;
        refreshModernTables();
        TestBoard after(fen, bughouse);
        EXPECT_FALSE(before->modernSumsCurrent());
        EXPECT_TRUE(after->modernSumsCurrent());
        EXPECT_NE(evalModern(*after, bughouse), old);
        EXPECT_EQ(evalModern(*before, bughouse), evalModern(*after, bughouse));
        before->computeModernSums();
        EXPECT_EQ(evalModern(*before, bughouse), evalModern(*after, bughouse));
        resetModernWeights();
        EXPECT_EQ(evalModern(*before, bughouse), old);
    }
}
