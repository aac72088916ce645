/*
 * Fills squareTable from three source tables, for pawn, queen and king, multiplied by deFactor.
 * The products are stored, not worked out on lookup, so a change of deFactor reaches squareTable
 * only when buildSquareTables runs again. Both colours share one source and differ by a rank
 * mirror alone.
 */
#include "eval/squaretables.h"

#include "board/types.h"
#include "eval/parameters.h"

// Seen from White: row 0 is the eighth rank, columns a to h. Not left-right symmetric.
static constexpr int pawnSource[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {3, 4, 3, 3, 3, 3, 4, 3},   {0, 0, 0, 3, 3, 0, 0, 0},
    {0, 0, 0, 3, 3, 0, 0, 0},     {-2, -1, 0, 2, 2, 0, -1, -2}, {-2, -1, 0, 0, 0, 0, -1, -2},
    {4, 6, 2, -4, -6, 4, 8, 4},   {0, 0, 0, 0, 0, 0, 0, 0},
};
static constexpr int queenSource[8][8] = {
    {-10, -10, -10, -10, -10, -10, -10, -10}, {-10, -10, -10, -10, -10, -10, -10, -10},
    {-20, -20, -20, -20, -20, -20, -20, -20}, {-20, -20, -20, -20, -20, -20, -20, -20},
    {-20, -20, -20, -20, -20, -20, -20, -20}, {-20, -20, -20, -20, -20, -20, -20, -20},
    {-12, -12, -10, -8, -8, -10, -12, -12},   {-16, -14, -10, -4, -8, -10, -14, -16},
};
static constexpr int kingSource[8][8] = {
    {-10, -18, -25, -25, -25, -25, -18, -10}, {-18, -25, -25, -25, -25, -25, -25, -18},
    {-25, -35, -35, -35, -35, -35, -35, -25}, {-25, -35, -35, -35, -35, -35, -35, -25},
    {-18, -25, -35, -35, -35, -35, -25, -18}, {-10, -18, -25, -25, -25, -25, -25, -10},
    {-2, -6, -11, -11, -11, -11, -6, -2},     {1, 2, 1, 0, 1, 0, 2, 1},
};

void buildSquareTables() {
    // Cleared first, so that the types missing from the list below hold 0 whatever was there
    // before.
    for (int c = 0; c < 2; c++)
        for (int t = 0; t < 7; t++)
            for (int sq = 0; sq < 64; sq++) squareTable[c][t][sq] = 0;
    const struct {
        int type;
        const int (*source)[8];
    } tables[] = {{PAWN, pawnSource}, {QUEEN, queenSource}, {KING, kingSource}};
    for (const auto& table : tables) {
        for (int row = 0; row < 8; row++) {
            for (int file = 0; file < 8; file++) {
                int v = evalWeights.deFactor * table.source[row][file];
                // Row 6, file g of the pawns holds 8: with deFactor 2, White's g2 (rank index 7 -
                // 6 = 1) and Black's g7 (rank index 6) both get 16. Files are not mirrored.
                squareTable[WHITE][table.type][makeSquare(file, 7 - row)] = v;
                squareTable[BLACK][table.type][makeSquare(file, row)] = v;
            }
        }
    }
}
