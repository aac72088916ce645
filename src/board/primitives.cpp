/*
 * Puts pieces on the board, takes them off and moves them while keeping bitboards, value sums,
 * hash key and attack counts in step. attackCount[c][sq] tells how many pieces of c attack sq, so
 * a change on one square also alters counts along the sliding lines through it. Callers can switch
 * off the hash and attack updates, as unmaking a move does; bitboards and value sums are updated
 * either way.
 */
#include "board/board.h"

void Board::setBits(int c, int t, int sq) {
    colorBB[c] |= 1ULL << sq;
    pieceBB[t] |= 1ULL << sq;
    // The three extra occupancies number the squares by rank or by diagonal, so that the squares
    // of one line lie together.
    occupiedR90 |= 1ULL << r90Index(sq);
    occupiedA1H8 |= 1ULL << a1h8Index[sq];
    occupiedA8H1 |= 1ULL << a8h1Index[sq];
}

void Board::toggleBits(int c, int t, int sq) {
    colorBB[c] ^= 1ULL << sq;
    pieceBB[t] ^= 1ULL << sq;
    occupiedR90 ^= 1ULL << r90Index(sq);
    occupiedA1H8 ^= 1ULL << a1h8Index[sq];
    occupiedA8H1 ^= 1ULL << a8h1Index[sq];
}

Bitboard Board::addAttacks(int c, int t, int sq) {
    Bitboard a = t == PAWN ? pawnAttacks[c][sq] : attacksFrom(t, sq);
    for (Bitboard b = a; b;) attackCount[c][popLowest(b)]++;
    return a;
}

Bitboard Board::removeAttacks(int c, int t, int sq) {
    Bitboard a = t == PAWN ? pawnAttacks[c][sq] : attacksFrom(t, sq);
    for (Bitboard b = a; b;) attackCount[c][popLowest(b)]--;
    return a;
}

// For each slider of c that sees sq, collects what it attacks behind sq. This needs sq empty in
// the occupancies, since a piece there would end the ray; a queen counts on both kinds of line.
Bitboard Board::raysThrough(int c, int sq) const {
    Bitboard straight = (pieceBB[ROOK] | pieceBB[QUEEN]) & colorBB[c];
    Bitboard diagonal = (pieceBB[BISHOP] | pieceBB[QUEEN]) & colorBB[c];
    Bitboard rays = 0;
    for (Bitboard b = fileAttacksFrom(sq) & straight; b;) {
        int p = popLowest(b);
        rays |= fileAttacksFrom(p) & rayBeyond[p][sq];
    }
    for (Bitboard b = rankAttacksFrom(sq) & straight; b;) {
        int p = popLowest(b);
        rays |= rankAttacksFrom(p) & rayBeyond[p][sq];
    }
    for (Bitboard b = a8h1AttacksFrom(sq) & diagonal; b;) {
        int p = popLowest(b);
        rays |= a8h1AttacksFrom(p) & rayBeyond[p][sq];
    }
    for (Bitboard b = a1h8AttacksFrom(sq) & diagonal; b;) {
        int p = popLowest(b);
        rays |= a1h8AttacksFrom(p) & rayBeyond[p][sq];
    }
    return rays;
}

void Board::openRays(int c, int sq) {
    for (Bitboard b = raysThrough(c, sq); b;) attackCount[c][popLowest(b)]++;
}

void Board::closeRays(int c, int sq) {
    // With no attack on sq, no slider reaches it and the search for rays is spared.
    if (attackCount[c][sq] == 0) return;
    for (Bitboard b = raysThrough(c, sq); b;) attackCount[c][popLowest(b)]--;
}

// Material, positional and modern sums gain (sign 1) or lose (sign -1) a piece.
static inline void countPiece(Board& b, int c, int t, int sq, int sign) {
    // Black's pieces enter with the opposite sign, so the sums read White minus Black.
    if (c == WHITE) {
        b.material += sign * pieceValue[t];
        b.positional += sign * squareTable[WHITE][t][sq];
    } else {
        b.material -= sign * pieceValue[t];
        b.positional -= sign * squareTable[BLACK][t][sq];
    }
    const int modern = c == WHITE ? sign : -sign;
    b.modernPositional[0] += modern * modernSquareTable[0][c][t][sq];
    b.modernPositional[1] += modern * modernSquareTable[1][c][t][sq];
}

Bitboard Board::removePiece(int c, int t, int sq, bool withHash, bool withAttacks) {
    Bitboard removed = 0;
    square[sq] = EMPTY;
    countPiece(*this, c, t, sq, -1);
    toggleBits(c, t, sq);
    if (withAttacks) {
        removed = removeAttacks(c, t, sq);
        openRays(WHITE, sq);
        openRays(BLACK, sq);
    }
    if (withHash) togglePiece(c, t, sq);
    return removed;
}

Bitboard Board::placePiece(int c, int t, int sq, bool withHash, bool withAttacks) {
    Bitboard added = 0;
    square[sq] = t;
    countPiece(*this, c, t, sq, 1);
    if (withAttacks) {
        added = addAttacks(c, t, sq);
        // Rays are closed before setBits fills the square, as raysThrough has to see past it to
        // find the squares now cut off.
        closeRays(WHITE, sq);
        closeRays(BLACK, sq);
    }
    setBits(c, t, sq);
    if (withHash) togglePiece(c, t, sq);
    return added;
}

// The square is occupied before and after, so lines through it neither open nor close and only the
// two pieces' own attacks change.
Bitboard Board::replacePiece(int c1, int t1, int c2, int t2, int sq, bool withHash, bool withAttacks) {
    Bitboard changed = 0;
    square[sq] = t2;
    countPiece(*this, c1, t1, sq, -1);
    countPiece(*this, c2, t2, sq, 1);
    toggleBits(c1, t1, sq);
    if (withAttacks) changed = removeAttacks(c1, t1, sq);
    setBits(c2, t2, sq);
    if (withAttacks) changed |= addAttacks(c2, t2, sq);
    if (withHash) {
        togglePiece(c1, t1, sq);
        togglePiece(c2, t2, sq);
    }
    return changed;
}

void Board::movePiece(int c, int t, int from, int to, bool withHash, bool withAttacks) {
    Bitboard removed = removePiece(c, t, from, withHash, withAttacks);
    Bitboard added = placePiece(c, t, to, withHash, withAttacks);
    // Keeps only newly attacked squares; with attacks off the record stays untouched.
    if (withAttacks) history[ply_].attackGain = added & ~removed;
}
