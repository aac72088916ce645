/*
 * Sets up a board and derives its redundant state from the basic one. The pieces by square, the
 * colour sets, the hands, castling rights and en passant square are the source; rotated
 * occupancies, piece sets, attack counts, material, positional sums and hash key follow from them.
 * Code that writes the source fields directly must call computeSummaries afterwards. Occupancies
 * and piece sets have to be ready before attack counts are taken, since the attack lookups read
 * them.
 */
#include "board/board.h"

#include <cstring>


static const int backRank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

// The piece type on sq in the start position (colour from the rank).
static int startPiece(int sq) {
    int r = rankOf(sq);
    if (r == 1 || r == 6) return PAWN;
    if (r == 0 || r == 7) return backRank[fileOf(sq)];
    return EMPTY;
}

void Board::reset() {
    ply_ = 1;
    sideToMove_ = WHITE;
    positional = 0;
    castling[WHITE][QUEEN_SIDE] = castling[WHITE][KING_SIDE] = 1;
    castling[BLACK][QUEEN_SIDE] = castling[BLACK][KING_SIDE] = 1;
    enPassant = NO_EN_PASSANT;
    promotedBB = 0;

    // With squares numbered file * 8 + rank, each byte is a file and its bits are ranks: 0x03
    // marks ranks one and two, 0xC0 ranks seven and eight.
    colorBB[WHITE] = 0x0303030303030303ULL;
    colorBB[BLACK] = 0xC0C0C0C0C0C0C0C0ULL;
    occupiedR90 = occupiedA1H8 = occupiedA8H1 = 0;
    for (Bitboard b = occupied(); b;) {
        int sq = popLowest(b);
        occupiedR90 |= 1ULL << r90Index(sq);
        occupiedA1H8 |= 1ULL << a1h8Index[sq];
        occupiedA8H1 |= 1ULL << a8h1Index[sq];
    }
    for (int t = 0; t < 7; t++) pieceBB[t] = 0;
    for (int sq = 0; sq < 64; sq++) {
        square[sq] = startPiece(sq);
        pieceBB[square[sq]] |= 1ULL << sq;
    }
    // The loop above also entered the empty squares under EMPTY; that set is kept empty.
    pieceBB[EMPTY] = 0;

    for (int c = 0; c < 2; c++)
        for (int t = PAWN; t <= QUEEN; t++) setHandCount(c, t, 0);
    kingSquare[WHITE] = SQ_E1;
    kingSquare[BLACK] = SQ_E8;
    computeAttackCounts();
    computeModernSums();
    // Set after the hands, because setHandCount adjusts material by the old counts. Both sides
    // start with equal pieces, so the balance is 0.
    material = 0;
    generateKeys();
    computeHash(*this);
}

void Board::copyFrom(const Board& other) {
    // Copies the full move history too, about 345 KB of records, so it is costly. Copying onto
    // itself is skipped because memcpy must not get overlapping ranges.
    if (this != &other) std::memcpy(static_cast<void*>(this), &other, sizeof(Board));
}

int Board::addToHand(int c, int t, bool withHash) {
    if (hand[c][t] >= 16) return -1;
    hand[c][t] += 1;
    material += c == WHITE ? pieceValue[t] : -pieceValue[t];
    // The count is raised first, because toggleHandUp uses the new count as the key level. A hand
    // of n pieces contributes the keys of levels 1 to n. Without withHash the key is left for the
    // caller to update.
    if (withHash) toggleHandUp(c, t);
    return 0;
}

int Board::setHandCount(int c, int t, int n) {
    if (n < 0 || n > 16) return -1;
    int old = hand[c][t];
    // A hand grown past the key table by captures has no keys above it to take out.
    for (int level = 1; level <= old && level < HAND_KEY_LEVELS; level++) hashKey ^= handKey[c][t][level];
    // Going from 1 to 3 takes out level 1 and then puts in 1, 2 and 3, a net change of levels 2
    // and 3. Material moves by two piece values, up for White and down for Black.
    for (int level = 1; level <= n; level++) hashKey ^= handKey[c][t][level];
    material += (c == WHITE ? 1 : -1) * (n - old) * pieceValue[t];
    hand[c][t] = n;
    return 0;
}

// Reads two bracketed groups, the first for colour 0 and the second for colour 1; the case of the
// letters does not pick the colour. "[PPN][q]" gives two pawns and a knight, then a queen. Counts
// are gathered first, so a bad letter, a king or a seventeenth piece leaves both hands unchanged.
void Board::parseHolding(const char* text) {
    int counts[2][7] = {};
    const char* p = text;
    for (int c = 0; c < 2; c++) {
        while (*p && *p != '[') p++;
        if (!*p) return;
        for (p++; *p != ']'; p++) {
            const int t = charToPiece(*p);
            if (t == EMPTY || t == KING || ++counts[c][t] > 16) return;
        }
    }
    for (int c = 0; c < 2; c++)
        for (int t = PAWN; t <= QUEEN; t++) setHandCount(c, t, counts[c][t]);
}

void Board::computeAttackCounts() {
    for (int sq = 0; sq < 64; sq++) {
        // attackersOf leaves kings out, so they are added here to make the counts usable for king
        // moves as well.
        Bitboard attackers = (kingAttacks[sq] & pieceBB[KING]) | attackersOf(sq);
        for (int c = 0; c < 2; c++) attackCount[c][sq] = int16_t(popCount(colorBB[c] & attackers));
    }
}

void Board::computeSummaries() {
    occupiedR90 = occupiedA1H8 = occupiedA8H1 = 0;
    for (int t = 0; t < 7; t++) pieceBB[t] = 0;
    material = 0;
    positional = 0;
    for (Bitboard b = occupied(); b;) {
        int sq = popLowest(b);
        int c = (colorBB[WHITE] >> sq) & 1 ? WHITE : BLACK;
        int t = square[sq];
        occupiedR90 |= 1ULL << r90Index(sq);
        occupiedA1H8 |= 1ULL << a1h8Index[sq];
        occupiedA8H1 |= 1ULL << a8h1Index[sq];
        pieceBB[t] |= 1ULL << sq;
        if (t == KING) kingSquare[c] = sq;
        material += c == WHITE ? pieceValue[t] : -pieceValue[t];
        positional += c == WHITE ? squareTable[WHITE][t][sq] : -squareTable[BLACK][t][sq];
    }
    for (int t = PAWN; t <= QUEEN; t++) material += (hand[WHITE][t] - hand[BLACK][t]) * pieceValue[t];
    // These calls read the sets, occupancies and hands completed above, so they come last.
    computeAttackCounts();
    computeModernSums();
    hashKey = positionKey();
}

void Board::computeModernSums() {
    // The version is stored with the sums so that modernSumsCurrent can tell when they belong to
    // an older table.
    modernVersion = modernSquareVersion.load(std::memory_order_relaxed);
    for (int set = 0; set < 2; set++) {
        int sum = 0;
        for (Bitboard b = occupied(); b;) {
            const int sq = popLowest(b), c = (colorBB[WHITE] >> sq) & 1 ? WHITE : BLACK;
            sum += c == WHITE ? modernSquareTable[set][WHITE][square[sq]][sq] : -modernSquareTable[set][BLACK][square[sq]][sq];
        }
        modernPositional[set] = sum;
    }
}

uint64_t Board::positionKey() const {
    uint64_t key = 0;
    for (int sq = 0; sq < 64; sq++) {
        int t = startPiece(sq);
        // The base is an arithmetic sum, not an XOR, so the XORs below don't cancel it. In the
        // start position each piece key is XORed in twice, which leaves this base with the four
        // castling keys.
        if (t != EMPTY) key += pieceKey[rankOf(sq) < 4 ? WHITE : BLACK][t][sq];
    }
    key ^= castleKey[WHITE][KING_SIDE] ^ castleKey[WHITE][QUEEN_SIDE] ^ castleKey[BLACK][KING_SIDE] ^
           castleKey[BLACK][QUEEN_SIDE];
    for (int sq = 0; sq < 64; sq++) {
        int t = startPiece(sq);
        // Takes the start piece out and puts the present one in, as moves would have done by
        // toggling. Neither the side to move nor promotedBB enters the key.
        if (t != EMPTY) key ^= pieceKey[rankOf(sq) < 4 ? WHITE : BLACK][t][sq];
        if (square[sq] != EMPTY) key ^= pieceKey[(colorBB[WHITE] >> sq) & 1 ? WHITE : BLACK][square[sq]][sq];
    }
    for (int c = 0; c < 2; c++) {
        for (int t = PAWN; t <= QUEEN; t++)
            for (int level = 1; level <= hand[c][t]; level++) key ^= handKey[c][t][level];
        // The base holds the keys of all four rights, so a missing right is toggled out.
        for (int side = 0; side < 2; side++)
            if (!castling[c][side]) key ^= castleKey[c][side];
    }
    // The no-square key is swapped for that of the actual square; with no en passant square
    // nothing changes.
    if (enPassant != NO_EN_PASSANT) key ^= epKey[NO_EN_PASSANT] ^ epKey[enPassant];
    return key;
}
