#include "movegen/exchange.h"

#include <utility>

// Adds the sliders of either colour standing behind `from` on its line through `to`.
static inline Bitboard xrayBehind(const Board& b, int from, int to) {
    const int line = lineType[from][to];
    if (!line) return 0;
    return b.attacksFrom(line, from) & rayBeyond[to][from] & (b.pieceBB[line] | b.pieceBB[QUEEN]);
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
        int chosen = -1;
        for (int t : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) {
            Bitboard candidates = attackers & b.pieceBB[t] & b.colorBB[s];
            if (candidates) {
                chosen = lowestSquare(candidates);
                break;
            }
        }
        if (chosen < 0) break;
        gain[n] = gain[n - 1] + sign * next;
        n++;
        next = pieceValue[b.square[chosen]];
        attackers &= ~(1ULL << chosen);
        sign = -sign;
        attackers |= xrayBehind(b, chosen, to);
    }
    for (int i = n - 1; i >= 1; i--) {
        if (i & 1) gain[i - 1] = gain[i - 1] < gain[i] ? gain[i - 1] : gain[i];
        else gain[i - 1] = gain[i - 1] > gain[i] ? gain[i - 1] : gain[i];
    }
    return gain[0];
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
