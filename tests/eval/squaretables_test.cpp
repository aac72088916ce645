/*
 * Checks the piece-square tables at fixed entries, then checks that changing the scale factor
 * rebuilds them and the game board's running positional sum together. Both tests work on global
 * tables and weights, so the factor is put back at the end.
 */
#include "engine/engine.h"
#include "eval/evaluation.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "support.h"

// Expects a file letter a to h, then a rank digit; "e2" becomes file 4, rank 1.
static int sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

// Black's entries mirror White's by rank and keep their sign: g2 and g7 both give 16.
TEST(SquareTables, EntriesAsListedForBothColours) {
    initTestTables();  // deFactor 2
    struct Entry {
        int colour, type;
        const char* square;
        int value;
    } entries[] = {
        {WHITE, PAWN, "g2", 16},    {WHITE, PAWN, "b2", 12},   {WHITE, PAWN, "e2", -12},
        {BLACK, PAWN, "g7", 16},    {BLACK, PAWN, "e7", -12},  {WHITE, PAWN, "b7", 8},
        {BLACK, PAWN, "b2", 8},     {WHITE, QUEEN, "d1", -8},  {WHITE, QUEEN, "e1", -16},
        {BLACK, QUEEN, "d8", -8},   {WHITE, QUEEN, "c5", -40}, {WHITE, KING, "b1", 4},
        {WHITE, KING, "d1", 0},     {WHITE, KING, "b3", -36},  {WHITE, KING, "g3", -50},
        {BLACK, KING, "g6", -50},   {BLACK, KING, "h8", 2},    {WHITE, KING, "h8", -20},
        {WHITE, ROOK, "d4", 0},     {BLACK, KNIGHT, "e5", 0},  {WHITE, BISHOP, "c1", 0},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.square);
        EXPECT_EQ(squareTable[e.colour][e.type][sq(e.square)], e.value);
    }
}

TEST(SquareTables, NewFactorRescalesTablesAndGameBoardSum) {
    TestBoard start;
    engine().board.copyFrom(*start);
    engine().board.makeMove(makeMoveWord(sq("e2"), sq("e4"), PAWN));
    // The pawn leaves -6 for 2 in unscaled units, so factor 2 gives 16 and factor 3 gives 24.
    EXPECT_EQ(engine().board.positional, 2 * (2 - -6));
    evalWeights.deFactor = 3;
    applyDeFactor(engine().board);
    EXPECT_EQ(squareTable[WHITE][PAWN][sq("g2")], 24);
    EXPECT_EQ(engine().board.positional, 3 * (2 - -6));
    engine().board.unmakeMove();  // later changes use the new tables and stay consistent
    EXPECT_EQ(engine().board.positional, 0);
    evalWeights.deFactor = 2;
    applyDeFactor(engine().board);
    EXPECT_EQ(engine().board.positional, 0);
}
