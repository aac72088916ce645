// The pseudo-legal move generators and the move emitters they share.
#pragma once

#include "board/board.h"
#include "movegen/history.h"

// One move from `from` (DROP_FROM for drops) to each square of targets, lowest first.
inline void emitMoves(Move*& list, int from, int piece, Bitboard targets) {
    const Move base = Move(from) | Move(piece) << 16;
    while (targets) *list++ = base | Move(popLowest(targets)) << 8;
}

// Every pawn move of the colour onto a square of targets, with the given promotion:
// single steps, double steps, captures towards the a-file, captures towards the h-file.
void whitePawnMoves(const Board& b, Move*& list, Bitboard targets, int promotion);
void blackPawnMoves(const Board& b, Move*& list, Bitboard targets, int promotion);
// Pawn captures onto any square of targets (the caller supplies the enemy pieces and the
// en-passant square), without promotion.
void whitePawnCaptures(const Board& b, Move*& list, Bitboard targets);
void blackPawnCaptures(const Board& b, Move*& list, Bitboard targets);

// Each writes a list terminated by a word with bit 23 set and returns its length.
// Captures, en passant and promotions to queen and knight, best victims first by piece kind.
int generateCaptures(Board& board, Move* list);
// Non-capturing moves and drops, the history's preferred target squares first, then castling.
int generateQuietMoves(Board& board, Move* list, const History& history = History::initial());
// Promotions to rook and bishop.
int generateUnderpromotions(Board& board, Move* list);
// Checks by a move or drop onto a square next to the enemy king that only the king defends.
int generateSafeChecks(Board& board, Move* list);
