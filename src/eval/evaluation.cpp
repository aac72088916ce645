/*
 * Adds up a position's score from White's point of view and turns it to the side to move only at
 * the end. Material and the positional sum are read from the board; attack balance, king danger
 * and hand terms are worked out at each call from its attack counts and hands. The positional sum
 * fits only the square tables it was made with, so applyDeFactor renews both together.
 */
#include "eval/evaluation.h"

#include <algorithm>
#include <cstdio>

#include "board/board.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "movegen/legal.h"

// Files c to g: squares 16 to 55.
static constexpr int CONTROL_FIRST = 16;
static constexpr int CONTROL_LAST = 55;

// Unweighted, so that eval can multiply it in 64 bits.
static int control(const Board& board) {
    int sum = 0;
    for (int sq = CONTROL_FIRST; sq <= CONTROL_LAST; sq++)
        sum += board.attackCount[WHITE][sq] - board.attackCount[BLACK][sq];
    return sum;
}

int boardControl(const Board& board) { return evalWeights.bcFactor * control(board); }

int handValue(const Board& board, int colour) {
    int sum = 0;
    for (int t = PAWN; t <= QUEEN; t++) sum += pieceValue[t] * board.hand[colour][t];
    return sum;
}

// A hand worth 400 gives 400 / 80 + 2 = 7; from 800 on the factor stays at 12.
int handFactor(const Board& board, int colour) { return std::min(12, handValue(board, colour) / 80 + 2); }

int kingDanger(const Board& board, int colour) {
    const int c = colour, o = otherColor(colour);
    const int k = board.kingSquare[c];
    const int kingHere = squareTable[c][KING][k];
    int danger = 0, spare = 0;
    for (Bitboard zone = kingZone[k][c]; zone;) {
        const int s = popLowest(zone);
        const int own = board.attackCount[c][s], enemy = board.attackCount[o][s];
        const int d = enemy - own;
        const bool empty = board.square[s] == EMPTY;
        // Danger compounds by a quarter at each contested square, equal counts included: from 8,
        // an empty square with one enemy attack more gives 8 + 2 + 1 + 2 = 13.
        if (d >= 0) danger += danger / 4 + d + (empty ? 2 : 1);
        else if (empty && d == -1 && squareTable[c][KING][s] + 10 < kingHere) danger += danger / 4 + 1;
        // Kept apart until the end, so that well-guarded squares don't damp the compounding.
        if (empty && enemy == 0 && own >= 2) spare += own;
    }
    return std::max(0, danger - spare) * evalWeights.nkFactor;
}

static constexpr int HAND_KINDS[3] = {ROOK, KNIGHT, PAWN};

int missingHandPieces(const Board& board, bool handTerm) {
    if (!handTerm) return 0;
    int t = 0;
    for (int type : HAND_KINDS) {
        // A kind both sides lack cancels out.
        if (board.hand[BLACK][type] == 0) t += pieceValue[type];
        if (board.hand[WHITE][type] == 0) t -= pieceValue[type];
    }
    return t;
}

int handShortfall(const Board& board, bool handTerm) {
    if (!handTerm) return 0;
    const int side = board.opponent();
    int sum = 0;
    for (int type : HAND_KINDS)
        if (board.hand[side][type] == 0) sum += pieceValue[type];
    return sum;
}

int eval(const Board& board, bool handTerm) {
    // Each king's danger is scaled by the other side's hand, hence the crossed factors below.
    const int fB = handFactor(board, BLACK), fW = handFactor(board, WHITE);
    // Wide sum: the king-danger products alone can pass any mate score.
    long long w = (long long)evalWeights.bcFactor * control(board) - (long long)kingDanger(board, WHITE) * fB +
                  (long long)kingDanger(board, BLACK) * fW + missingHandPieces(board, handTerm) + board.material +
                  board.positional;
    // Clamped while still wide, so the narrowing to int cannot change the value.
    w = std::clamp<long long>(w, -EVAL_LIMIT, EVAL_LIMIT);
    return int(board.sideToMove() == WHITE ? w : -w);
}

// snprintf's result clipped to what the buffer took.
static int written(int n, std::size_t size) {
    return n < 0 ? 0 : int(std::min<std::size_t>(std::size_t(n), size - 1));
}

int evalBreakdown(Board& board, int engineColor, char* text, std::size_t size) {
    // written() takes size - 1, which would wrap round at 0.
    if (size == 0) return 0;
    if (isMated(board)) return written(std::snprintf(text, size, "#"), size);
    // The hand term and the clamp are left out, so the printed terms need not add up to eval's
    // score.
    int m = board.material, d = board.positional, c = boardControl(board);
    int kw = -(kingDanger(board, WHITE) * handFactor(board, BLACK));
    int kb = kingDanger(board, BLACK) * handFactor(board, WHITE);
    if (engineColor == BLACK) {
        m = -m;
        d = -d;
        c = -c;
        kw = -kw;
        kb = -kb;
    }
    return written(std::snprintf(text, size, "(M: %+i D: %+i C: %+i KW: %+i KB: %+i )", m, d, c, kw, kb), size);
}

int positionalFromScratch(const Board& board) {
    int sum = 0;
    for (Bitboard b = board.occupied(); b;) {
        const int sq = popLowest(b);
        const int t = board.square[sq];
        if ((board.colorBB[WHITE] >> sq) & 1) sum += squareTable[WHITE][t][sq];
        else sum -= squareTable[BLACK][t][sq];
    }
    return sum;
}

void applyDeFactor(Board& game) {
    // The tables come first, since the sum is read from them.
    buildSquareTables();
    game.positional = positionalFromScratch(game);
}
