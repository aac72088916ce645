/*
 * Generates moves with bitboards on a board numbered by file: a square is file * 8 + rank, so
 * adding 1 goes up a rank and adding 8 goes one file over. Each generator appends move words
 * through a list pointer that its helpers advance, marks the end and returns the count without
 * that mark. Captures, underpromotions and quiet moves do not overlap, while safe checks repeat
 * some quiet moves. Captures and ordinary quiet moves are not tested for leaving the own king
 * attacked.
 */
#include "movegen/generators.h"

#include "movegen/history.h"

constexpr Bitboard FILE_A = 0xFFULL;
constexpr Bitboard FILE_H = 0xFFULL << 56;
constexpr Bitboard RANK_4 = 0x0808080808080808ULL;
constexpr Bitboard RANK_5 = 0x1010101010101010ULL;

// Moves whose to-squares are the set bits of targets and whose from-square lies `offset`
// squares below (a negative offset means above).
static inline void emitShifted(Move*& list, Bitboard targets, int offset, Move extra) {
    while (targets) {
        // The from-square is found by taking the offset back: for e4 to d5, to is 28 and offset
        // -7, so from is 35.
        int to = popLowest(targets);
        *list++ = Move(to - offset) | Move(to) << 8 | extra;
    }
}

// The mark is ORed into the slot after the last move, so the buffer needs room for one entry more
// than the count returned.
static inline void endList(Move* list) { *list |= NO_MOVE; }

// Pushes need an empty square and captures an enemy, so one targets mask serves both. With
// promotion 0 the targets have to leave out the eighth rank, or the pawn would arrive there
// unpromoted.
void whitePawnMoves(const Board& b, Move*& list, Bitboard targets, int promotion) {
    const Bitboard pawns = b.pieceBB[PAWN] & b.colorBB[WHITE];
    const Bitboard empty = ~b.occupied();
    const Bitboard enemy = b.colorBB[BLACK];
    const Move extra = Move(PAWN) << 16 | Move(promotion) << 19;
    // The two-square step passes any free square, whether or not that one is a target.
    const Bitboard single = (pawns << 1) & empty;
    emitShifted(list, single & targets, 1, extra);
    // Only a pawn from rank 2 lands on rank 4 in two steps, so RANK_4 does the work of a
    // start-rank test: e2 (33) passes e3 (34) to reach e4 (35).
    emitShifted(list, (single << 1) & empty & targets & RANK_4, 2, extra);
    emitShifted(list, ((pawns & ~FILE_A) >> 7) & enemy & targets, -7, extra);
    emitShifted(list, ((pawns & ~FILE_H) << 9) & enemy & targets, 9, extra);
}

void blackPawnMoves(const Board& b, Move*& list, Bitboard targets, int promotion) {
    const Bitboard pawns = b.pieceBB[PAWN] & b.colorBB[BLACK];
    const Bitboard empty = ~b.occupied();
    const Bitboard enemy = b.colorBB[WHITE];
    const Move extra = Move(PAWN) << 16 | Move(promotion) << 19;
    const Bitboard single = (pawns >> 1) & empty;
    emitShifted(list, single & targets, -1, extra);
    emitShifted(list, (single >> 1) & empty & targets & RANK_5, -2, extra);
    // Going down a rank changes the capture offsets from White's 7 and 9: from e5 (36) a black
    // pawn takes on d4 (27), 9 lower, or on f4 (43), 7 higher.
    emitShifted(list, ((pawns & ~FILE_A) >> 9) & enemy & targets, -9, extra);
    emitShifted(list, ((pawns & ~FILE_H) << 7) & enemy & targets, 7, extra);
}

// Unlike in whitePawnMoves, the enemy test is left to the caller's targets, which lets in the
// empty en passant square. No promotion is set, so the targets must exclude rank 8.
void whitePawnCaptures(const Board& b, Move*& list, Bitboard targets) {
    const Bitboard pawns = b.pieceBB[PAWN] & b.colorBB[WHITE];
    const Move extra = Move(PAWN) << 16;
    emitShifted(list, ((pawns & ~FILE_A) >> 7) & targets, -7, extra);
    emitShifted(list, ((pawns & ~FILE_H) << 9) & targets, 9, extra);
}

void blackPawnCaptures(const Board& b, Move*& list, Bitboard targets) {
    const Bitboard pawns = b.pieceBB[PAWN] & b.colorBB[BLACK];
    const Move extra = Move(PAWN) << 16;
    emitShifted(list, ((pawns & ~FILE_A) >> 9) & targets, -9, extra);
    emitShifted(list, ((pawns & ~FILE_H) << 7) & targets, 7, extra);
}

int generateCaptures(Board& board, Move* list) {
    Move* const start = list;
    const int c = board.sideToMove_;
    const Bitboard own = board.colorBB[c], enemy = board.colorBB[1 - c];
    for (int t : {BISHOP, ROOK, QUEEN, KNIGHT})
        for (Bitboard pieces = board.pieceBB[t] & own; pieces;) {
            int from = popLowest(pieces);
            emitMoves(list, from, t, board.attacksFrom(t, from) & enemy);
        }
    const Bitboard epBit = board.enPassant == NO_EN_PASSANT ? 0 : 1ULL << board.enPassant;
    if (c == WHITE) {
        // Queen promotions, quiet pushes included, come ahead of the ordinary pawn captures and
        // knight promotions after them; rook and bishop are left to generateUnderpromotions.
        whitePawnMoves(board, list, RANK_8, QUEEN);
        whitePawnCaptures(board, list, (enemy | epBit) & ~RANK_8);
        whitePawnMoves(board, list, RANK_8, KNIGHT);
    } else {
        blackPawnMoves(board, list, RANK_1, QUEEN);
        blackPawnCaptures(board, list, (enemy | epBit) & ~RANK_1);
        blackPawnMoves(board, list, RANK_1, KNIGHT);
    }
    emitMoves(list, board.kingSquare[c], KING, kingAttacks[board.kingSquare[c]] & enemy);
    endList(list);
    return int(list - start);
}

int generateUnderpromotions(Board& board, Move* list) {
    Move* const start = list;
    if (board.sideToMove_ == WHITE) {
        whitePawnMoves(board, list, RANK_8, ROOK);
        whitePawnMoves(board, list, RANK_8, BISHOP);
    } else {
        blackPawnMoves(board, list, RANK_1, ROOK);
        blackPawnMoves(board, list, RANK_1, BISHOP);
    }
    endList(list);
    return int(list - start);
}

// One pass of the quiet-move generator: to-squares inside the history sets (inside true)
// or outside them.
static inline void quietPass(const Board& b, const History& history, Move*& list, int c, bool inside) {
    const Bitboard own = b.colorBB[c];
    const Bitboard empty = ~b.occupied();
    // A mask that keeps a history set as it is, or complements it.
    const Bitboard flip = inside ? 0 : ~0ULL;
    for (int t : {BISHOP, ROOK, QUEEN, KNIGHT}) {
        // Index 0 serves moves on the board and index 1 drops.
        const Bitboard targets = empty & (history.targets[t][c][0] ^ flip);
        for (Bitboard pieces = b.pieceBB[t] & own; pieces;) {
            int from = popLowest(pieces);
            emitMoves(list, from, t, b.attacksFrom(t, from) & targets);
        }
    }
    const Bitboard pawns = b.pieceBB[PAWN] & own;
    const Bitboard pawnTargets = empty & (history.targets[PAWN][c][0] ^ flip);
    const Move pawn = Move(PAWN) << 16;
    if (c == WHITE) {
        const Bitboard single = (pawns << 1) & empty;
        // The last rank is masked out because these words carry no promotion; generateCaptures and
        // generateUnderpromotions list those pushes.
        emitShifted(list, single & pawnTargets & ~RANK_8, 1, pawn);
        emitShifted(list, (single << 1) & pawnTargets & RANK_4, 2, pawn);
    } else {
        const Bitboard single = (pawns >> 1) & empty;
        emitShifted(list, single & pawnTargets & ~RANK_1, -1, pawn);
        emitShifted(list, (single >> 1) & pawnTargets & RANK_5, -2, pawn);
    }
    if (b.hand[c][PAWN])
        emitMoves(list, DROP_FROM, PAWN, empty & (history.targets[PAWN][c][1] ^ flip) & RANKS_2_TO_7);
    for (int t = ROOK; t <= KING; t++)
        if (b.hand[c][t]) emitMoves(list, DROP_FROM, t, empty & (history.targets[t][c][1] ^ flip));
}

int generateQuietMoves(Board& board, Move* list, const History& history) {
    Move* const start = list;
    const int c = board.sideToMove_, o = 1 - c;
    // Moves to history squares go first in the list and the others after them; king steps and
    // castling follow, outside this ordering.
    quietPass(board, history, list, c, true);
    quietPass(board, history, list, c, false);
    const int k = board.kingSquare[c];
    emitMoves(list, k, KING, kingAttacks[k] & ~board.occupied());
    // The king may not castle out of check; the tests below cover the squares it crosses and lands
    // on. King and rook are not looked for, so the castling flags must already say that both stand
    // at home.
    if (board.attackCount[o][k] == 0) {
        if (c == WHITE) {
            if (board.castling[WHITE][KING_SIDE] && board.square[SQ_F1] == EMPTY && board.square[SQ_G1] == EMPTY &&
                board.attackCount[BLACK][SQ_F1] == 0 && board.attackCount[BLACK][SQ_G1] == 0)
                *list++ = makeMoveWord(SQ_E1, SQ_G1, KING);
            // b1 must be empty for the rook to pass but may be attacked, since the king does not
            // cross it.
            if (board.castling[WHITE][QUEEN_SIDE] && board.square[SQ_D1] == EMPTY && board.square[SQ_C1] == EMPTY &&
                board.square[SQ_B1] == EMPTY && board.attackCount[BLACK][SQ_D1] == 0 && board.attackCount[BLACK][SQ_C1] == 0)
                *list++ = makeMoveWord(SQ_E1, SQ_C1, KING);
        } else {
            if (board.castling[BLACK][KING_SIDE] && board.square[SQ_F8] == EMPTY && board.square[SQ_G8] == EMPTY &&
                board.attackCount[WHITE][SQ_F8] == 0 && board.attackCount[WHITE][SQ_G8] == 0)
                *list++ = makeMoveWord(SQ_E8, SQ_G8, KING);
            if (board.castling[BLACK][QUEEN_SIDE] && board.square[SQ_D8] == EMPTY && board.square[SQ_C8] == EMPTY &&
                board.square[SQ_B8] == EMPTY && board.attackCount[WHITE][SQ_D8] == 0 && board.attackCount[WHITE][SQ_C8] == 0)
                *list++ = makeMoveWord(SQ_E8, SQ_C8, KING);
        }
    }
    endList(list);
    return int(list - start);
}

int generateSafeChecks(Board& board, Move* list) {
    Move* const start = list;
    const int c = board.sideToMove_, o = 1 - c;
    const int k = board.kingSquare[o];
    const Bitboard own = board.colorBB[c];
    const Bitboard empty = ~board.occupied();
    // Squares next to the enemy king that only the king defends; every one-step set below,
    // and the pawn-check squares on ranks 2 to 7, lie inside the king's neighbourhood.
    Bitboard kingOnly = 0, supported = 0;
    for (Bitboard b = kingAttacks[k] & empty; b;) {
        int sq = popLowest(b);
        // The king itself makes up a count of 1, so no other enemy piece can take there. If our
        // side attacks the square too, the king cannot take a piece dropped on it.
        if (board.attackCount[o][sq] != 1) continue;
        kingOnly |= 1ULL << sq;
        if (board.attackCount[c][sq] >= 1) supported |= 1ULL << sq;
    }
    Bitboard unattacked = 0;
    // The king cannot reach a knight's checking square, so an enemy count of 0 is enough and a
    // drop needs no support.
    for (Bitboard b = knightAttacks[k] & empty; b;) {
        int sq = popLowest(b);
        if (board.attackCount[o][sq] == 0) unattacked |= 1ULL << sq;
    }
    // A moving piece supports its own target, so for moves only the enemy count decides;
    // a dropped piece needs support from another piece.
    for (Bitboard b = board.pieceBB[QUEEN] & own; b;) {
        int from = popLowest(b);
        emitMoves(list, from, QUEEN, board.attacksFrom(QUEEN, from) & kingOnly);
    }
    for (Bitboard b = board.pieceBB[ROOK] & own; b;) {
        int from = popLowest(b);
        // A rook diagonally beside the king gives no check, so the step mask drops those squares;
        // a queen checks from any neighbouring square and needs no mask.
        emitMoves(list, from, ROOK, board.attacksFrom(ROOK, from) & orthogonalSteps[k] & kingOnly);
    }
    for (Bitboard b = board.pieceBB[KNIGHT] & own; b;) {
        int from = popLowest(b);
        emitMoves(list, from, KNIGHT, knightAttacks[from] & unattacked);
    }
    for (Bitboard b = board.pieceBB[BISHOP] & own; b;) {
        int from = popLowest(b);
        emitMoves(list, from, BISHOP, board.attacksFrom(BISHOP, from) & diagonalSteps[k] & kingOnly);
    }
    if (board.hand[c][QUEEN]) emitMoves(list, DROP_FROM, QUEEN, kingAttacks[k] & supported);
    if (board.hand[c][ROOK]) emitMoves(list, DROP_FROM, ROOK, orthogonalSteps[k] & supported);
    if (board.hand[c][KNIGHT]) emitMoves(list, DROP_FROM, KNIGHT, unattacked);
    if (board.hand[c][BISHOP]) emitMoves(list, DROP_FROM, BISHOP, diagonalSteps[k] & supported);
    // The squares a pawn of the enemy's colour would attack from k are the ones from which our
    // pawn attacks k.
    if (board.hand[c][PAWN]) emitMoves(list, DROP_FROM, PAWN, pawnAttacks[o][k] & supported & RANKS_2_TO_7);
    endList(list);
    return int(list - start);
}
