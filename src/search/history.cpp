/*
 * Keeps a per-colour pool of preferred quiet-move targets ranked by depth-weighted counts, and
 * answers four yes-or-no questions about the latest moves. The tests index the board's records by
 * ply: entry p - 1 of the histories is the move just made and p - 2 the one before, so they must
 * run before that move is unmade.
 */
#include "search/history.h"

#include "board/board.h"
#include "movegen/history.h"

// The count grows even when the target is not let in, so a move refused now can still enter on a
// later call. Members are traded one for one: the colour's pool keeps its size while the sets of
// single pieces grow and shrink.
void historyUpdate(History& history, int c, Move move, int depth) {
    auto& historyCount = history.count;
    auto& historyTargets = history.targets;
    const int to = moveTo(move), piece = movePiece(move), kind = isDrop(move) ? 1 : 0;
    uint64_t& count = historyCount[to][piece][c][kind];
    count += uint64_t(depth);
    const Bitboard toBit = 1ULL << to;
    if (historyTargets[piece][c][kind] & toBit) return;
    // King sets never give up a member; pawns are asked first, moves before drops.
    for (int type = PAWN; type <= QUEEN; type++) {
        for (int k = 0; k < 2; k++) {
            for (Bitboard members = historyTargets[type][c][k]; members;) {
                const int q = popLowest(members);
                // Strictly greater, so on a tie the older member stays.
                if (count > historyCount[q][type][c][k]) {
                    historyTargets[type][c][k] &= ~(1ULL << q);
                    historyTargets[piece][c][kind] |= toBit;
                    return;
                }
            }
        }
    }
}

void decayHistory(History& history) {
    auto& historyCount = history.count;
    // Whole-number division: 12 becomes 2, and a count below 5 drops to 0.
    for (int sq = 0; sq < 64; sq++)
        for (int type = PAWN; type <= KING; type++)
            for (int c = 0; c < 2; c++)
                for (int kind = 0; kind < 2; kind++) historyCount[sq][type][c][kind] /= 5;
}

static inline int valueOn(const Board& b, int sq) { return pieceValue[b.square[sq]]; }

bool recaptureTest(const Board& b, bool moverWasInCheck) {
    const int p = b.ply(), mover = b.opponent();
    // Before the first move there is nothing to recapture.
    if (p < 2 || b.history[p - 1].captured == EMPTY) return false;
    const int to = moveTo(b.moveHistory[p - 1]);
    if (to != moveTo(b.moveHistory[p - 2])) return false;
    return b.attackCount[mover][to] == 0 || (moverWasInCheck && b.history[p - 2].captured != EMPTY);
}

bool standPatAllowed(const Board& b) {
    const int p = b.ply();
    // Before the first move there is no exchange to see through.
    if (p < 2 || moveTo(b.moveHistory[p - 1]) != moveTo(b.moveHistory[p - 2])) return true;
    // If the earlier capture took 100, a last capture of 149 still allows standing pat (100 > 99),
    // but one of 150 does not (100 > 100).
    return pieceValue[b.history[p - 2].captured] > pieceValue[b.history[p - 1].captured] - 50;
}

bool threatTest(const Board& b, int to, int captureGainBefore) {
    const int p = b.ply(), s = b.sideToMove(), m = otherColor(s);
    if (b.history[p - 1].captured != EMPTY) return true;
    const int attackers = b.attackCount[s][to];
    if (attackers > b.attackCount[m][to]) return false;
    if (b.square[to] == QUEEN && attackers > 0) return false;
    const int margin = captureGainBefore + 20;
    for (Bitboard targets = b.colorBB[s] & b.attackGainAt(p); targets;) {
        const int t = popLowest(targets);
        const int value = valueOn(b, t);
        // With a gain before of 100 the margin is 120: an undefended target that only this side's
        // one piece attacks must be worth more than 120. Otherwise, if the moved piece is worth
        // 300, the target must exceed 420.
        if (b.attackCount[s][t] == 0 && b.attackCount[m][t] == 1 && value > margin) return true;
        if (value > valueOn(b, to) + margin) return true;
    }
    return false;
}

bool defenceTest(const Board& b, int from, int to) {
    const int p = b.ply(), s = b.sideToMove(), m = otherColor(s);
    auto balance = [&](int sq) { return b.attackCount[s][sq] - b.attackCount[m][sq]; };
    // A drop has no origin square, so that check comes before from is used as a shift and an
    // index.
    if (from != DROP_FROM && ((b.attackGainAt(p - 1) >> from) & 1) && balance(from) >= balance(to)) return true;
    const Bitboard defended = b.attackGainAt(p) & b.attackGainAt(p - 1) & b.colorBB[m];
    if (!defended || b.attackCount[s][to] != 0) return false;
    const int moverValue = pieceValue[movePiece(b.moveHistory[p - 1])];
    for (Bitboard targets = defended; targets;) {
        const int t = popLowest(targets);
        if (b.attackCount[s][t] == 1 && b.attackCount[m][t] == 1 && valueOn(b, t) + 20 < moverValue) return true;
    }
    return false;
}
