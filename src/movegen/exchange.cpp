#include "movegen/exchange.h"

#include <utility>

// Adds the sliders of either colour standing behind `from` on its line through `to`.
static inline Bitboard xrayBehind(const Board& b, int from, int to) {
    const int line = lineType[from][to];
    if (!line) return 0;
    return b.attacksFrom(line, from) & rayBeyond[to][from] & (b.pieceBB[line] | b.pieceBB[QUEEN]);
}

// The square of side's least valuable piece among attackers (kings left out), or -1.
static inline int leastValuable(const Board& b, Bitboard attackers, int side) {
    for (int t : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) {
        const Bitboard candidates = attackers & b.pieceBB[t] & b.colorBB[side];
        if (candidates) return lowestSquare(candidates);
    }
    return -1;
}

// Each side takes or stops as suits it best, from the last capture back: the first gain.
static inline int resolveGains(int* gain, int n) {
    for (int i = n - 1; i >= 1; i--) {
        if (i & 1) gain[i - 1] = gain[i - 1] < gain[i] ? gain[i - 1] : gain[i];
        else gain[i - 1] = gain[i - 1] > gain[i] ? gain[i - 1] : gain[i];
    }
    return gain[0];
}

int staticExchange(const Board& b, int side, Move move) {
    const int from = moveFrom(move), to = moveTo(move);
    // One entry per capture: the first, then at most one per other occupied square.
    int gain[64];
    int n = 1;
    gain[0] = pieceValue[b.square[to]];
    int next = pieceValue[b.square[from]];
    int sign = -1;
    Bitboard attackers = (b.attackersOf(to) & ~(1ULL << from)) | xrayBehind(b, from, to);
    int s = side;
    while (attackers) {
        s = 1 - s;
        int chosen = leastValuable(b, attackers, s);
        if (chosen < 0) break;
        gain[n] = gain[n - 1] + sign * next;
        n++;
        next = pieceValue[b.square[chosen]];
        attackers &= ~(1ULL << chosen);
        sign = -sign;
        attackers |= xrayBehind(b, chosen, to);
    }
    return resolveGains(gain, n);
}

int exchangeValue(const Board& b, Move move) {
    const int from = moveFrom(move), to = moveTo(move), side = b.sideToMove();
    const bool drop = from == DROP_FROM;
    const int piece = movePiece(move), promotion = movePromotion(move);
    int gain[66];
    int n = 1;
    gain[0] = pieceValue[b.square[to]];
    if (piece == PAWN && !drop && to == b.enPassant && fileOf(to) != fileOf(from)) gain[0] = pieceValue[PAWN];
    int next = piece == KING ? 20000 : pieceValue[piece];
    if (promotion) {
        gain[0] += pieceValue[promotion] - pieceValue[PAWN];
        next = pieceValue[promotion];
    }
    // Where the opponent attacks nothing, not even through the square the piece leaves, the
    // move keeps what it takes.
    const Bitboard behind = drop ? 0 : xrayBehind(b, from, to);
    if (b.attackCount[1 - side][to] == 0 && !(behind & b.colorBB[1 - side])) return gain[0];
    Bitboard attackers = b.attackersOf(to);
    if (!drop) attackers = (attackers & ~(1ULL << from)) | behind;
    // A king takes last, and only when the other side has nothing left to take back with.
    Bitboard kings = kingAttacks[to] & (1ULL << b.kingSquare[WHITE] | 1ULL << b.kingSquare[BLACK]);
    if (!drop) kings &= ~(1ULL << from);
    int sign = -1;
    int s = side;
    while (n < 65) {
        s = 1 - s;
        int chosen = leastValuable(b, attackers, s);
        if (chosen < 0) {
            const Bitboard king = kings & (1ULL << b.kingSquare[s]);
            if (!king || (attackers & b.colorBB[1 - s]) || (kings & (1ULL << b.kingSquare[1 - s]))) break;
            chosen = b.kingSquare[s];
            kings &= ~king;
        }
        gain[n] = gain[n - 1] + sign * next;
        n++;
        next = chosen == b.kingSquare[s] ? 20000 : pieceValue[b.square[chosen]];
        attackers &= ~(1ULL << chosen);
        sign = -sign;
        if (chosen != b.kingSquare[s]) attackers |= xrayBehind(b, chosen, to);
    }
    return resolveGains(gain, n);
}

void sortByScore(Move* moves, int* scores, int n) {
    // Insertion sort, stable; the entry is held in locals because the two arrays may alias.
    for (int i = 1; i < n; i++) {
        const int score = scores[i];
        const Move move = moves[i];
        int j = i;
        for (; j > 0 && scores[j - 1] < score; j--) {
            scores[j] = scores[j - 1];
            moves[j] = moves[j - 1];
        }
        scores[j] = score;
        moves[j] = move;
    }
}

Move* orderCaptures(const Board& b, Move* list, int& bestGain) {
    int score[MOVE_LIST_SIZE];
    int n = 0;
    for (; isMove(list[n]) && n < MOVE_LIST_SIZE; n++) {
        const Move m = list[n];
        score[n] = b.square[moveTo(m)] != EMPTY ? staticExchange(b, b.sideToMove(), m) : pieceValue[KNIGHT];
    }
    sortByScore(list, score, n);
    const int best = n ? score[0] : 0;
    bestGain = best > 0 ? best : 0;
    if (best < GOOD_CAPTURE) return list;
    int end = 0;
    while (end < n && score[end] >= GOOD_CAPTURE) end++;
    return list + end;
}
