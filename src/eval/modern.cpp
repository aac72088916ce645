#include "eval/modern.h"

#include <algorithm>

#include "board/board.h"
#include "eval/evaluation.h"

namespace {

constexpr Bitboard UPPER_HALF = 0xF0F0F0F0F0F0F0F0ULL;  // ranks 5 to 8

// Per square: attacked by a colour, attacked twice, attacked more than by the other colour.
struct AttackMaps {
    Bitboard any[2], twice[2], more[2];
};

AttackMaps attackMaps(const Board& b) {
    AttackMaps m{};
    for (int s = 0; s < 64; s++) {
        const int w = b.attackCount[WHITE][s], k = b.attackCount[BLACK][s];
        m.any[WHITE] |= Bitboard(w > 0) << s;
        m.any[BLACK] |= Bitboard(k > 0) << s;
        m.twice[WHITE] |= Bitboard(w > 1) << s;
        m.twice[BLACK] |= Bitboard(k > 1) << s;
        m.more[WHITE] |= Bitboard(w > k) << s;
        m.more[BLACK] |= Bitboard(k > w) << s;
    }
    return m;
}

// The board, seen from the colour's side: rank 1 is its back rank.
inline int ownRank(int c, int sq) { return c == WHITE ? rankOf(sq) : 7 - rankOf(sq); }
inline int fileColumn(int sq) { return std::min(fileOf(sq), 7 - fileOf(sq)); }

// Adds count times weight i to a sum, or the count to a trace.
struct Sum {
    const int* w;
    long long total = 0;
    void add(int i, int count) { total += (long long)w[i] * count; }
};
struct Count {
    int* counts;
    void add(int i, int count) { counts[i] += count; }
};

// The terms of colour c, added to out as its own (the caller signs them); the king-danger
// counts go to danger, indexed from MW_CHECK.
template <class Out, class Danger>
void sideTerms(const Board& b, const AttackMaps& m, int c, bool handTerm, Out& out, Danger& danger) {
    const int o = otherColor(c);
    const Bitboard own = b.colorBB[c], occupied = b.occupied(), empty = ~occupied;
    for (int t = PAWN; t <= QUEEN; t++) {
        const Bitboard pieces = b.pieceBB[t] & own;
        out.add(MW_VALUE + t - 1, popCount(pieces) + b.hand[c][t]);
        out.add(MW_HAND + t - 1, b.hand[c][t]);
    }
    for (int t = PAWN; t <= KING; t++) {
        for (Bitboard pieces = b.pieceBB[t] & own; pieces;) {
            const int sq = popLowest(pieces);
            out.add(MW_RANK + (t - 1) * 8 + ownRank(c, sq), 1);
            out.add(MW_FILE + (t - 1) * 4 + fileColumn(sq), 1);
        }
    }
    if (handTerm) {
        static constexpr int LACKED[3] = {PAWN, ROOK, KNIGHT};
        for (int i = 0; i < 3; i++)
            if (b.hand[c][LACKED[i]] == 0) out.add(MW_LACK + i, -1);
    }

    // Drop mobility: where a piece this side holds could land in the opponent's half unharmed.
    const int held = b.hand[c][ROOK] + b.hand[c][KNIGHT] + b.hand[c][BISHOP] + b.hand[c][QUEEN];
    if (held) {
        const Bitboard half = c == WHITE ? UPPER_HALF : ~UPPER_HALF;
        out.add(MW_DROP_MOBILITY, popCount(empty & half & (~m.any[o] | m.more[c])));
    }

    // The danger to this side's king from the opponent's drops and attacks.
    const int k = b.kingSquare[c];
    const Bitboard ring = kingAttacks[k];
    // Squares where a dropped enemy piece stands: this side cannot take it there for free.
    const Bitboard safe = empty & (~m.any[c] | (m.any[o] & ~m.more[c]));
    int holdings = 0;
    for (int t = PAWN; t <= QUEEN; t++) {
        if (!b.hand[o][t]) continue;
        holdings += t == PAWN ? 1 : b.hand[o][t];
        const Bitboard from = t == PAWN ? pawnAttacks[c][k] & RANKS_2_TO_7 : b.attacksFrom(t, k);
        danger.add(MW_CHECK + t - 1 - MW_CHECK, popCount(from & safe));
    }
    int zoneAttacks = 0;
    for (Bitboard zone = kingZone[k][c]; zone;) zoneAttacks += b.attackCount[o][popLowest(zone)];
    danger.add(MW_RING_ATTACK - MW_CHECK, zoneAttacks);
    if (ring & empty) danger.add(MW_HAND_ATTACKER - MW_CHECK, std::min(holdings, 4));
    danger.add(MW_WEAK_RING - MW_CHECK, popCount(ring & m.any[o] & ~m.twice[c]));
    danger.add(MW_SHELTER - MW_CHECK, -popCount(ring & own));
}

// Sums the danger weights straight into one number.
struct DangerSum {
    const int* w;
    long long total = 0;
    void add(int i, int count) { total += (long long)w[MW_CHECK + i] * count; }
};

}  // namespace

int evalModern(const Board& b, bool handTerm) {
    const int* w = modernWeightsFor(b.crazyhouse());
    const AttackMaps m = attackMaps(b);
    long long score[2];
    for (int c = 0; c < 2; c++) {
        Sum sum{w};
        DangerSum danger{w};
        sideTerms(b, m, c, handTerm, sum, danger);
        score[c] = sum.total - dangerPenalty(danger.total);
    }
    long long white = score[WHITE] - score[BLACK] + (b.sideToMove() == WHITE ? w[MW_TEMPO] : -w[MW_TEMPO]);
    white = std::clamp<long long>(white, -EVAL_LIMIT, EVAL_LIMIT);
    return int(b.sideToMove() == WHITE ? white : -white);
}

void traceModern(const Board& b, bool handTerm, ModernTrace& trace) {
    trace = ModernTrace{};
    const AttackMaps m = attackMaps(b);
    for (int c = 0; c < 2; c++) {
        int counts[MW_COUNT] = {};
        Count out{counts};
        Count danger{trace.danger[c]};
        sideTerms(b, m, c, handTerm, out, danger);
        for (int i = 0; i < MW_COUNT; i++) trace.linear[i] += c == WHITE ? counts[i] : -counts[i];
    }
    trace.linear[MW_TEMPO] = b.sideToMove() == WHITE ? 1 : -1;
}

long long modernScoreOfTrace(const ModernTrace& trace, const int* w) {
    long long score = 0;
    for (int i = 0; i < MW_COUNT; i++) score += (long long)w[i] * trace.linear[i];
    for (int c = 0; c < 2; c++) {
        long long danger = 0;
        for (int i = 0; i < DANGER_WEIGHTS; i++) danger += (long long)w[MW_CHECK + i] * trace.danger[c][i];
        score += c == WHITE ? -dangerPenalty(danger) : dangerPenalty(danger);
    }
    return score;
}
