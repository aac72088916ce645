#include "movegen/legal.h"

#include "search/exchange.h"

int Board::generateLegalMoves(Move* list) {
    // A full history leaves no room to try a move; the game cannot go on anyway.
    if (ply_ > LAST_MOVE_PLY) return 0;
    Move buffer[MOVE_LIST_SIZE];
    int n = generateCaptures(buffer);
    orderCaptures(*this, buffer);
    n += generateQuietMoves(buffer + n);
    n += generateUnderpromotions(buffer + n);
    int legal = 0;
    for (int i = 0; i < n; i++) {
        makeMove(buffer[i]);
        if (inCheck(opponent()) == 0) list[legal++] = buffer[i];
        unmakeMove();
    }
    return legal;
}

bool Board::isLegalMove(Move m) {
    if (m & 0xFF800000u) return false;
    Move list[MOVE_LIST_SIZE];
    int n = generateLegalMoves(list);
    for (int i = 0; i < n; i++)
        if (list[i] == m) return true;
    return false;
}

bool Board::checkIsUnblockable() const {
    const int k = kingSquare[sideToMove_];
    const Bitboard checkers = attackersOf(k) & colorBB[1 - sideToMove_];
    if (popCount(checkers) >= 2) return true;
    return (checkers & (knightAttacks[k] | kingAttacks[k])) != 0;
}

bool Board::isMated() {
    if (inCheck(sideToMove_) == 0) return false;
    Move list[MOVE_LIST_SIZE];
    if (generateLegalMoves(list) > 0) return false;
    if (checkIsUnblockable()) return true;
    return variantIsCrazyhouse == 1;
}
