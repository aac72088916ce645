/*
 * Makes legal moves out of pseudo-legal ones: the generators fill one buffer, and each move is
 * made, tested for leaving its own king attacked, and unmade. The single-move and mate tests rely
 * on that same list, so they too change the board for a moment and restore it. The check of a
 * table move only reads the board; passing it does not rule out a king left attacked.
 */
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
        // makeMove has passed the turn, so opponent() is the side that just moved.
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
    // A check by a knight or from a neighbouring square leaves no square between to fill.
    return (checkers & (knightAttacks[k] | kingAttacks[k])) != 0;
}

bool isMated(Board& board) {
    if (board.inCheck(board.sideToMove_) == 0) return false;
    Move list[MOVE_LIST_SIZE];
    if (generateLegalMoves(board, list) > 0) return false;
    if (checkIsUnblockable(board)) return true;
    // In crazyhouse the drops in hand were already among the moves tried, so no blocker can still
    // arrive.
    return board.crazyhouse();
}

static bool castlingIsPlayable(const Board& b, int s, int from, int to) {
    int home = s == WHITE ? SQ_E1 : SQ_E8;
    if (from != home) return false;
    int side = to > from ? KING_SIDE : QUEEN_SIDE;
    // Eight is one file, so from e1 (32) the rooks stand on h1 (56) and a1 (0).
    int rook = side == KING_SIDE ? from + 24 : from - 32;
    if (!b.castling[s][side] || b.square[rook] != ROOK || !((b.colorBB[s] >> rook) & 1)) return false;
    // The squares between must be empty: 40 and 48, or 8, 16 and 24 for White; b1 counts although
    // the king does not cross it.
    for (int sq = side == KING_SIDE ? from + 8 : rook + 8; sq < (side == KING_SIDE ? rook : from); sq += 8)
        if (b.square[sq] != EMPTY) return false;
    return true;
}

bool hashMoveIsPlayable(const Board& b, Move m) {
    if (!isMove(m)) return false;
    const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), promotion = movePromotion(m);
    const int s = b.sideToMove();
    if (to >= 64 || piece < PAWN || piece > KING) return false;
    const Bitboard toBit = 1ULL << to;
    if (from == DROP_FROM)
        return promotion == 0 && piece != KING && b.hand[s][piece] > 0 && b.square[to] == EMPTY &&
               !(piece == PAWN && (rankOf(to) == 0 || rankOf(to) == 7));
    if (from >= 64 || b.square[from] != piece || !((b.colorBB[s] >> from) & 1)) return false;
    if ((b.colorBB[s] & toBit) || b.square[to] == KING) return false;
    if (piece == PAWN) {
        const int step = s == WHITE ? 1 : -1;
        const bool promotes = rankOf(to) == (s == WHITE ? 7 : 0);
        if (promotes ? (promotion < ROOK || promotion > QUEEN) : promotion != 0) return false;
        if (fileOf(to) == fileOf(from)) {
            if (b.square[to] != EMPTY) return false;
            if (to == from + step) return true;
            return to == from + 2 * step && rankOf(from) == (s == WHITE ? 1 : 6) && b.square[from + step] == EMPTY;
        }
        // A pawn leaving its file must take an enemy piece or land on the en-passant square.
        return (pawnAttacks[s][from] & toBit) && ((b.colorBB[1 - s] & toBit) || to == b.enPassant);
    }
    if (promotion != 0) return false;
    // Two files is no ordinary king step, so attacksFrom would refuse castling.
    if (piece == KING && (to == from + 16 || to == from - 16)) return castlingIsPlayable(b, s, from, to);
    return (b.attacksFrom(piece, from) & toBit) != 0;
}
