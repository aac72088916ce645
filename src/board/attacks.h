// Attack tables over rotated bitboards, built once at start-up and read-only afterwards.
#pragma once

#include "board/types.h"

extern Bitboard squareBit[65];
extern Bitboard knightAttacks[64];
extern Bitboard kingAttacks[64];
extern Bitboard orthogonalSteps[64];
extern Bitboard diagonalSteps[64];
extern Bitboard pawnAttacks[2][64];
extern Bitboard fileAttacks[64][256];
extern Bitboard rankAttacks[64][256];
extern Bitboard a1h8Attacks[64][256];
extern Bitboard a8h1Attacks[64][256];
extern Bitboard rayTo[64][64];
extern Bitboard rayBeyond[64][64];
extern int lineType[64][64];
extern Bitboard kingZone[64][2];

void initAttackTables();

inline Bitboard pawnAttacksFrom(int color, int sq) { return pawnAttacks[color][sq]; }

// The one-step neighbourhood from which a piece of the type would check a king on sq.
inline Bitboard stepTargets(int type, int sq) {
    switch (type) {
        case ROOK: return orthogonalSteps[sq];
        case KNIGHT: return knightAttacks[sq];
        case BISHOP: return diagonalSteps[sq];
        case QUEEN: return kingAttacks[sq];
        default: return 0;
    }
}
