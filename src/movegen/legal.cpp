#include "movegen/legal.h"

#include "movegen/exchange.h"
#include "movegen/generators.h"

int generateLegalMoves(Board& board, Move* list, const History& history, int* bestGain) {
    // A full history leaves no room to try a move; the game cannot go on anyway.
    if (board.ply_ > LAST_MOVE_PLY) return 0;
    Move buffer[MOVE_LIST_SIZE];
    int n = generateCaptures(board, buffer);
    int gain = 0;
    orderCaptures(board, buffer, gain);
    if (bestGain) *bestGain = gain;
    n += generateQuietMoves(board, buffer + n, history);
    n += generateUnderpromotions(board, buffer + n);
    int legal = 0;
    for (int i = 0; i < n; i++) {
        board.makeMove(buffer[i]);
        if (board.inCheck(board.opponent()) == 0) list[legal++] = buffer[i];
        board.unmakeMove();
    }
    return legal;
}

bool isLegalMove(Board& board, Move m) {
    if (m & 0xFF800000u) return false;
    Move list[MOVE_LIST_SIZE];
    int n = generateLegalMoves(board, list);
    for (int i = 0; i < n; i++)
        if (list[i] == m) return true;
    return false;
}

bool checkIsUnblockable(const Board& board) {
    const int k = board.kingSquare[board.sideToMove_];
    const Bitboard checkers = board.attackersOf(k) & board.colorBB[1 - board.sideToMove_];
    if (popCount(checkers) >= 2) return true;
    return (checkers & (knightAttacks[k] | kingAttacks[k])) != 0;
}

bool isMated(Board& board) {
    if (board.inCheck(board.sideToMove_) == 0) return false;
    Move list[MOVE_LIST_SIZE];
    if (generateLegalMoves(board, list) > 0) return false;
    if (checkIsUnblockable(board)) return true;
    return board.crazyhouse();
}
