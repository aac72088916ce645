/*
 * Draws the random keys behind the position hash and builds a board's first hash from them.
 * generateKeys has to run before computeHash, since until then the tables hold zeros and the hash
 * would come out as zero.
 */
#include "board/hashkeys.h"

#include <ctime>

#include "board/board.h"
#include "board/random.h"

uint64_t pieceKey[2][7][64];
uint64_t handKey[2][7][HAND_KEY_LEVELS];
uint64_t epKey[66];
uint64_t castleKey[2][2];

static uint64_t drawKey() {
    uint64_t r1 = nextRandom(), r2 = nextRandom(), r3 = nextRandom(), r4 = nextRandom();
    // Each draw gives 15 bits, so bits 15, 31, 47 and 63 of a key stay zero.
    return r1 << 48 | r2 << 32 | r3 << 16 | r4;
}

void generateKeys() {
    // The fixed seed and the order of the loops settle the keys, so reordering the loops would
    // change them.
    seedRandom(80180);
    for (int c = 0; c < 2; c++)
        for (int t = 1; t <= 6; t++)
            for (int sq = 0; sq < 64; sq++) pieceKey[c][t][sq] = drawKey();
    for (int c = 0; c < 2; c++)
        for (int t = 1; t <= 6; t++)
            for (int n = 0; n <= 16; n++) handKey[c][t][n] = drawKey();
    for (int e = 0; e < 66; e++) epKey[e] = drawKey();
    castleKey[WHITE][KING_SIDE] = drawKey();
    castleKey[WHITE][QUEEN_SIDE] = drawKey();
    castleKey[BLACK][KING_SIDE] = drawKey();
    castleKey[BLACK][QUEEN_SIDE] = drawKey();
    seedRandom(uint32_t(time(nullptr)));
}

void computeHash(Board& board) {
    board.hashKey = 0;
    for (int c = 0; c < 2; c++) {
        for (Bitboard b = board.colorBB[c]; b;) {
            int sq = popLowest(b);
            board.hashKey += pieceKey[c][board.square[sq]][sq];
        }
    }
    board.hashKey ^= castleKey[WHITE][KING_SIDE] ^ castleKey[WHITE][QUEEN_SIDE] ^
                     castleKey[BLACK][KING_SIDE] ^ castleKey[BLACK][QUEEN_SIDE];
}
