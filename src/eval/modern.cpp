#include "eval/modern.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board.h"
#include "eval/evaluation.h"
#include "eval/squares.h"

namespace {

constexpr Bitboard UPPER_HALF = 0xF0F0F0F0F0F0F0F0ULL;  // ranks 5 to 8

// Per square: attacked by a colour, attacked twice, attacked more than by the other colour.
struct AttackMaps {
    Bitboard any[2], twice[2], more[2];
};

#if defined(__SSE2__)
// Eight squares at a time: the comparisons packed to bytes, their top bits gathered.
AttackMaps attackMaps(const Board& b) {
    AttackMaps m{};
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto bits = [](__m128i low, __m128i high) { return Bitboard(uint16_t(_mm_movemask_epi8(_mm_packs_epi16(low, high)))); };
    for (int s = 0; s < 64; s += 16) {
        const __m128i* w = reinterpret_cast<const __m128i*>(&b.attackCount[WHITE][s]);
        const __m128i* k = reinterpret_cast<const __m128i*>(&b.attackCount[BLACK][s]);
        const __m128i w0 = _mm_load_si128(w), w1 = _mm_load_si128(w + 1);
        const __m128i k0 = _mm_load_si128(k), k1 = _mm_load_si128(k + 1);
        m.any[WHITE] |= bits(_mm_cmpgt_epi16(w0, zero), _mm_cmpgt_epi16(w1, zero)) << s;
        m.any[BLACK] |= bits(_mm_cmpgt_epi16(k0, zero), _mm_cmpgt_epi16(k1, zero)) << s;
        m.twice[WHITE] |= bits(_mm_cmpgt_epi16(w0, one), _mm_cmpgt_epi16(w1, one)) << s;
        m.twice[BLACK] |= bits(_mm_cmpgt_epi16(k0, one), _mm_cmpgt_epi16(k1, one)) << s;
        m.more[WHITE] |= bits(_mm_cmpgt_epi16(w0, k0), _mm_cmpgt_epi16(w1, k1)) << s;
        m.more[BLACK] |= bits(_mm_cmpgt_epi16(k0, w0), _mm_cmpgt_epi16(k1, w1)) << s;
    }
    return m;
}
#else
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
#endif

// The files around a king on its own five ranks: a to c, a to d, c to f, e to h or f to h.
Bitboard flankOf(int c, int k) {
    static constexpr int FIRST[8] = {0, 0, 0, 2, 2, 4, 4, 5}, COUNT[8] = {3, 4, 4, 4, 4, 4, 4, 3};
    const int f = fileOf(k);
    const Bitboard files = ((1ULL << (COUNT[f] * 8)) - 1) << (FIRST[f] * 8);
    return files & (c == WHITE ? 0x1F1F1F1F1F1F1F1FULL : 0xF8F8F8F8F8F8F8F8ULL);
}

// What a colour's pieces reach: the squares its pawns attack; per kind from rook to queen, the
// squares attacked, the squares counted as mobility (neither own nor attacked by an enemy pawn)
// and how many of that kind attack the enemy king's zone. reachOf fills what is read (an
// evaluation runs too often to clear the whole of it first).
struct Reach {
    Bitboard pawns;
    Bitboard attacks[7];
    int mobility[7], zoneAttackers[7];
};

// The squares a colour's pawns attack, all at once (the same as the per-square table's union).
Bitboard pawnReach(const Board& b, int c) {
    constexpr Bitboard FILE_A = 0xFFULL, FILE_H = 0xFFULL << 56;
    const Bitboard pawns = b.pieceBB[PAWN] & b.colorBB[c];
    if (c == WHITE) return (pawns & ~FILE_H) << 9 | (pawns & ~FILE_A) >> 7;
    return (pawns & ~FILE_H) << 7 | (pawns & ~FILE_A) >> 9;
}

// The reach of colour c's pieces of kind t, whose attacks from a square attacks gives.
template <class Attacks>
void kindReach(const Board& b, int c, int t, const Reach* reach, Reach& out, Attacks attacks) {
    const int o = otherColor(c);
    const Bitboard own = b.colorBB[c], zone = kingZone[b.kingSquare[o]][o], free = ~own & ~reach[o].pawns;
    Bitboard all = 0;
    int mobility = 0, zoneAttackers = 0;
    for (Bitboard on = b.pieceBB[t] & own; on;) {
        const Bitboard a = attacks(popLowest(on));
        all |= a;
        mobility += popCount(a & free);
        zoneAttackers += (a & zone) != 0;
    }
    out.attacks[t] = all;
    out.mobility[t] = mobility;
    out.zoneAttackers[t] = zoneAttackers;
}

// Both colours' reach; pieces says whether the pieces' own attacks are wanted (pawns always are).
void reachOf(const Board& b, bool pieces, Reach* reach) {
    for (int c = 0; c < 2; c++) {
        if (!pieces) reach[c] = Reach{};
        reach[c].pawns = pawnReach(b, c);
    }
    if (!pieces) return;
    for (int c = 0; c < 2; c++) {
        kindReach(b, c, ROOK, reach, reach[c], [&b](int sq) { return b.rookAttacksFrom(sq); });
        kindReach(b, c, KNIGHT, reach, reach[c], [](int sq) { return knightAttacks[sq]; });
        kindReach(b, c, BISHOP, reach, reach[c], [&b](int sq) { return b.bishopAttacksFrom(sq); });
        kindReach(b, c, QUEEN, reach, reach[c], [&b](int sq) { return b.rookAttacksFrom(sq) | b.bishopAttacksFrom(sq); });
    }
}

// Adds count times weight i to a sum, or the count to a trace; pieces adds a colour's pieces
// on the board and in hand at their values, held adds the bonus of those in hand. A sum without
// squares leaves the pieces on the board to the board's own modern sums.
struct Sum {
    const int* w;
    const int (*squares)[7][64];
    long long total = 0;
    void add(int i, int count) { total += (long long)w[i] * count; }
    void pieces(const Board& b, int c) {
        for (int t = PAWN; t <= KING && squares; t++)
            for (Bitboard on = b.pieceBB[t] & b.colorBB[c]; on;) total += squares[c][t][popLowest(on)];
        for (int t = PAWN; t <= QUEEN; t++) total += (long long)w[MW_VALUE + t - 1] * b.hand[c][t];
    }
    void held(const Board& b, int c) {
        for (int t = PAWN; t <= QUEEN; t++) total += (long long)w[MW_HAND + t - 1] * b.hand[c][t];
    }
};
struct Count {
    int* counts;
    void add(int i, int count) { counts[i] += count; }
    void pieces(const Board& b, int c) {
        for (int t = PAWN; t <= KING; t++) {
            for (Bitboard on = b.pieceBB[t] & b.colorBB[c]; on;) {
                const int sq = popLowest(on);
                if (t != KING) add(MW_VALUE + t - 1, 1);
                add(MW_RANK + (t - 1) * 8 + ownRank(c, sq), 1);
                add(MW_FILE + (t - 1) * 4 + fileColumn(sq), 1);
            }
        }
        for (int t = PAWN; t <= QUEEN; t++) add(MW_VALUE + t - 1, b.hand[c][t]);
    }
    void held(const Board& b, int c) {
        for (int t = PAWN; t <= QUEEN; t++) add(MW_HAND + t - 1, b.hand[c][t]);
    }
};

// The terms of colour c, added to out as its own (the caller signs them); the king-danger
// counts go to danger by their weights. Over a classic base, the terms it has are left out.
template <class Out, class Danger>
void sideTerms(const Board& b, const AttackMaps& m, const Reach* reach, int c, bool handTerm, bool base, Out& out,
               Danger& danger) {
    const int o = otherColor(c);
    const Bitboard own = b.colorBB[c], occupied = b.occupied(), empty = ~occupied;
    out.held(b, c);
    if (!base) {
        out.pieces(b, c);
        if (handTerm) {
            static constexpr int LACKED[3] = {PAWN, ROOK, KNIGHT};
            for (int i = 0; i < 3; i++)
                if (b.hand[c][LACKED[i]] == 0) out.add(MW_LACK + i, -1);
        }
        // Board control: attacks on the files c to g (squares 16 to 55).
        int control = 0;
        for (int sq = 16; sq < 56; sq++) control += b.attackCount[c][sq];
        out.add(MW_CONTROL, control);
    }

    // Threats: pieces the enemy attacks that nothing guards, pieces an enemy pawn attacks.
    const Bitboard loose = own & m.any[o] & ~m.any[c];
    for (int t = PAWN; t <= QUEEN; t++) out.add(MW_HANGING + t - 1, -popCount(loose & b.pieceBB[t]));
    out.add(MW_PAWN_THREAT, -popCount(reach[o].pawns & own & ~(b.pieceBB[PAWN] | b.pieceBB[KING])));
    const Bitboard minors = reach[o].attacks[KNIGHT] | reach[o].attacks[BISHOP];
    out.add(MW_MINOR_THREAT, -popCount(minors & own & (b.pieceBB[ROOK] | b.pieceBB[QUEEN])));
    for (int t = ROOK; t <= QUEEN; t++) out.add(MW_MOBILITY + t - ROOK, reach[c].mobility[t]);

    // Drop mobility: where a piece this side holds could land in the opponent's half unharmed.
    const int held = b.hand[c][ROOK] + b.hand[c][KNIGHT] + b.hand[c][BISHOP] + b.hand[c][QUEEN];
    if (held) {
        const Bitboard half = c == WHITE ? UPPER_HALF : ~UPPER_HALF;
        out.add(MW_DROP_MOBILITY, popCount(empty & half & (~m.any[o] | m.more[c])));
    }

    // The danger to this side's king from the opponent's drops and attacks.
    const int k = b.kingSquare[c];
    const Bitboard ring = kingAttacks[k];
    // The squares from which a piece of each kind would check the king (a pawn is never
    // dropped on the first or last rank).
    CheckSquares checks(b, c);
    Bitboard* checking = checks.of;
    checking[PAWN] &= RANKS_2_TO_7;
    // Squares where a dropped enemy piece stands: this side cannot take it there for free.
    const Bitboard safe = empty & (~m.any[c] | (m.any[o] & ~m.more[c]));
    int holdings = 0;
    Bitboard unsafe = 0;
    for (int t = PAWN; t <= QUEEN; t++) {
        if (!b.hand[o][t]) continue;
        holdings += t == PAWN ? 1 : b.hand[o][t];
        danger.add(MW_CHECK + t - 1, popCount(checking[t] & safe));
        unsafe |= checking[t] & empty & ~safe;
    }
    danger.add(MW_UNSAFE_CHECK, popCount(unsafe));
    int zoneAttacks = 0;
    for (Bitboard zone = kingZone[k][c]; zone;) zoneAttacks += b.attackCount[o][popLowest(zone)];
    danger.add(MW_RING_ATTACK, zoneAttacks);
    if (ring & empty) danger.add(MW_HAND_ATTACKER, std::min(holdings, 4));
    danger.add(MW_WEAK_RING, popCount(ring & m.any[o] & ~m.twice[c]));
    danger.add(MW_SHELTER, -popCount(ring & own));
    // The enemy's pieces on the board: checks they could give by a move to a square this side
    // does not guard, and how many of them bear on the king's zone.
    const Bitboard unguarded = ~m.any[c] & ~b.colorBB[o];
    for (int t = ROOK; t <= QUEEN; t++) {
        danger.add(MW_MOVE_CHECK + t - ROOK, popCount(checking[t] & reach[o].attacks[t] & unguarded));
        danger.add(MW_ZONE_ATTACKER + t - ROOK, reach[o].zoneAttackers[t]);
    }
    danger.add(MW_KING_FLIGHT, popCount(ring & ~own & ~m.any[o]));
    danger.add(MW_ENEMY_TO_MOVE, b.sideToMove() == o);
    int defenders = b.hand[c][PAWN] > 0;
    for (int t = ROOK; t <= QUEEN; t++) defenders += b.hand[c][t];
    danger.add(MW_DEFENDER_HAND, std::min(defenders, 4));
    const Bitboard flank = flankOf(c, k);
    danger.add(MW_FLANK_ATTACK, popCount(flank & m.any[o]) + popCount(flank & m.twice[o]));
    danger.add(MW_NO_QUEEN, !(b.pieceBB[QUEEN] & b.colorBB[o]) && !b.hand[o][QUEEN]);
}

// Sums the danger weights straight into one number, or counts them into a trace's slots.
struct DangerSum {
    const int* w;
    long long total = 0;
    void add(int i, int count) { total += (long long)w[i] * count; }
};
struct DangerCount {
    int* counts;
    void add(int i, int count) { counts[dangerSlot(i)] += count; }
};

// Whether any weight that needs the pieces' own attacks is in use.
bool weighsReach(const int* w) {
    int any = 0;
    for (int i = MW_MOBILITY; i < MW_COUNT; i++) any |= w[i];
    return any != 0;
}

// The classic evaluation's score for White, the base the terms add to.
long long classicBase(const Board& b, bool handTerm) {
    const int score = eval(b, handTerm);
    return b.sideToMove() == WHITE ? score : -score;
}

}  // namespace

int evalModern(const Board& b, bool handTerm) {
    const int set = b.crazyhouse() ? 0 : 1;
    const int* w = modernTables.weights[set];
    const bool base = w[MW_BASE] != 0;
    const AttackMaps m = attackMaps(b);
    Reach reach[2];
    reachOf(b, weighsReach(w), reach);
    // The pieces with their squares come summed by the board, unless the table changed since.
    const bool summed = b.modernSumsCurrent();
    long long score[2];
    for (int c = 0; c < 2; c++) {
        Sum sum{w, summed ? nullptr : modernSquareTable[set]};
        DangerSum danger{w};
        sideTerms(b, m, reach, c, handTerm, base, sum, danger);
        score[c] = sum.total - dangerPenalty(danger.total);
    }
    long long white = score[WHITE] - score[BLACK] + (b.sideToMove() == WHITE ? w[MW_TEMPO] : -w[MW_TEMPO]);
    if (summed && !base) white += b.modernPositional[set];
    if (base) white += classicBase(b, handTerm);
    white = std::clamp<long long>(white, -EVAL_LIMIT, EVAL_LIMIT);
    return int(b.sideToMove() == WHITE ? white : -white);
}

void traceModern(const Board& b, bool handTerm, ModernTrace& trace) {
    trace = ModernTrace{};
    const bool base = modernWeightsFor(b.crazyhouse())[MW_BASE] != 0;
    const AttackMaps m = attackMaps(b);
    Reach reach[2];
    reachOf(b, true, reach);
    for (int c = 0; c < 2; c++) {
        int counts[MW_COUNT] = {};
        Count out{counts};
        DangerCount danger{trace.danger[c]};
        sideTerms(b, m, reach, c, handTerm, base, out, danger);
        for (int i = 0; i < MW_COUNT; i++) trace.linear[i] += c == WHITE ? counts[i] : -counts[i];
    }
    trace.linear[MW_TEMPO] = b.sideToMove() == WHITE ? 1 : -1;
    if (base) trace.base = classicBase(b, handTerm);
}

long long modernScoreOfTrace(const ModernTrace& trace, const int* w) {
    long long score = trace.base;
    for (int i = 0; i < MW_COUNT; i++) score += (long long)w[i] * trace.linear[i];
    for (int c = 0; c < 2; c++) {
        long long danger = 0;
        for (int i = 0; i < DANGER_WEIGHTS; i++) danger += (long long)w[dangerWeight(i)] * trace.danger[c][i];
        score += c == WHITE ? -dangerPenalty(danger) : dangerPenalty(danger);
    }
    return score;
}
