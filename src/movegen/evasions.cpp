/*
 * Lists answers to a check in two halves that share singleChecker. With one checker, the first
 * half takes it and the second interposes pieces or drops. With two, both skip that part, since
 * one capture or block cannot stop both, and only king moves remain. Those go to squares whose
 * enemy attackCount is 0.
 */
#include "movegen/evasions.h"

#include "movegen/generators.h"

bool isPinnedAgainst(Board& b, int c, int t, int sq, int k) {
    // With the piece lifted, enemy slider rays run on through its square, and bit k is set when
    // one reaches the king. The piece is put back before returning, so t has to be the type that
    // really stands on sq.
    b.toggleBits(c, t, sq);
    Bitboard rays = b.raysThrough(1 - c, sq);
    b.setBits(c, t, sq);
    return (rays >> k) & 1;
}

// The square of the one enemy piece (kings excepted) that checks c's king; -1 when none
// or more than one does.
static inline int singleChecker(const Board& b, int c) {
    const Bitboard checkers = b.attackersOf(b.kingSquare[c]) & b.colorBB[1 - c];
    return checkers && popCount(checkers) < 2 ? lowestSquare(checkers) : -1;
}

int generateEvasionCaptures(Board& board, Move* list) {
    Move* const start = list;
    const int c = board.sideToMove_, o = 1 - c;
    const int k = board.kingSquare[c];
    if (const int x = singleChecker(board, c); x >= 0) {
        const Bitboard attackers = board.attackersOf(x) & board.colorBB[c];
        const bool lastRank = (RANK_1 | RANK_8) >> x & 1;
        // On the last ranks the pawns come after the other pieces and capture promoting.
        for (Bitboard b = lastRank ? attackers & ~board.pieceBB[PAWN] : attackers; b;) {
            int from = popLowest(b);
            // A pinned piece is held by a slider other than the checker, so taking on x would open
            // that line.
            if (!isPinnedAgainst(board, c, board.square[from], from, k))
                *list++ = makeMoveWord(from, x, board.square[from]);
        }
        if (lastRank)
            for (Bitboard b = attackers & board.pieceBB[PAWN]; b;) {
                int from = popLowest(b);
                if (isPinnedAgainst(board, c, PAWN, from, k)) continue;
                *list++ = makeMoveWord(from, x, PAWN, QUEEN);
                *list++ = makeMoveWord(from, x, PAWN, KNIGHT);
            }
    }
    // Outside the block above, so it also runs in double check, where the king may take an
    // unguarded checker beside it.
    for (Bitboard b = kingAttacks[k] & board.colorBB[o]; b;) {
        int to = popLowest(b);
        if (board.attackCount[o][to] == 0) *list++ = makeMoveWord(k, to, KING);
    }
    *list |= NO_MOVE;
    return int(list - start);
}

int generateEvasionQuiet(Board& board, Move* list) {
    Move* const start = list;
    const int c = board.sideToMove_, o = 1 - c;
    const int k = board.kingSquare[c];
    if (const int x = singleChecker(board, c); x >= 0) {
        // The checker's own square is left out because taking it belongs to
        // generateEvasionCaptures.
        const Bitboard block = rayTo[k][x] & ~(1ULL << x);
        const Bitboard own = board.colorBB[c];
        for (int t : {KNIGHT, BISHOP, ROOK, QUEEN})
            for (Bitboard b = board.pieceBB[t] & own; b;) {
                int from = popLowest(b);
                emitMoves(list, from, t, board.attacksFrom(t, from) & block);
            }
        if (c == WHITE) {
            // Blocks on the last rank are split off so that a pawn arriving there promotes, to
            // queen or knight.
            whitePawnMoves(board, list, block & ~RANK_8, 0);
            whitePawnMoves(board, list, block & RANK_8, QUEEN);
            whitePawnMoves(board, list, block & RANK_8, KNIGHT);
        } else {
            blackPawnMoves(board, list, block & ~RANK_1, 0);
            blackPawnMoves(board, list, block & RANK_1, QUEEN);
            blackPawnMoves(board, list, block & RANK_1, KNIGHT);
        }
        if (board.hand[c][PAWN]) emitMoves(list, DROP_FROM, PAWN, block & RANKS_2_TO_7);
        for (int t : {ROOK, KNIGHT, BISHOP, QUEEN})
            if (board.hand[c][t]) emitMoves(list, DROP_FROM, t, block);
    }
    for (Bitboard b = kingAttacks[k] & ~board.occupied(); b;) {
        int to = popLowest(b);
        if (board.attackCount[o][to] == 0) *list++ = makeMoveWord(k, to, KING);
    }
    *list |= NO_MOVE;
    return int(list - start);
}
