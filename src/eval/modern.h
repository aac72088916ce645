// The modern style's evaluation: piece values and square tables of its own (or the classic
// evaluation as its base), pieces in hand, king danger from drops, tempo and drop mobility,
// weighted by the vector of the board's variant.
#pragma once

#include "eval/modernparams.h"

class Board;

// The score for the side to move, clamped to [-EVAL_LIMIT, EVAL_LIMIT]; handTerm switches the
// bughouse term for the kinds a side lacks in hand on, as for eval().
int evalModern(const Board& board, bool handTerm);

// The weights from MW_CHECK to MW_SHELTER and from MW_MOVE_CHECK to MW_DANGER_END sum to a
// side's king danger; the penalty is its square over DANGER_SCALE, the danger taken at 0 to
// DANGER_CAP.
constexpr int DANGER_FIRST = MW_SHELTER + 1 - MW_CHECK;
constexpr int DANGER_WEIGHTS = DANGER_FIRST + MW_DANGER_END - MW_MOVE_CHECK;
// The weight behind slot i of a trace's danger counts, and the slot of a danger weight.
constexpr int dangerWeight(int i) {
    return i < DANGER_FIRST ? MW_CHECK + i : MW_MOVE_CHECK + i - DANGER_FIRST;
}
constexpr int dangerSlot(int weight) {
    return weight < MW_MOVE_CHECK ? weight - MW_CHECK : weight - MW_MOVE_CHECK + DANGER_FIRST;
}
constexpr int DANGER_SCALE = 4096;
constexpr int DANGER_CAP = 6000;

// What each weight counts in a position, for the tuner: linear is White's count minus
// Black's (the king-danger weights excepted), danger[c] the counts behind colour c's danger (slot
// i for weight dangerWeight(i)), base the classic evaluation's score for White when the vector in
// force builds on it.
struct ModernTrace {
    int linear[MW_COUNT];
    int danger[2][DANGER_WEIGHTS];
    long long base;
};

// The king-danger penalty of one side's danger.
inline long long dangerPenalty(long long danger) {
    if (danger <= 0) return 0;
    if (danger > DANGER_CAP) danger = DANGER_CAP;
    return danger * danger / DANGER_SCALE;
}

// Fills the trace of the position; the vector of its variant weighs it to White's score
// before the clamp (see modernScoreOfTrace). Whether the classic base is in is the base weight's
// value at tracing: a tuner keeps it as it was.
void traceModern(const Board& board, bool handTerm, ModernTrace& trace);
// White's score before the clamp from a trace and any weight vector.
long long modernScoreOfTrace(const ModernTrace& trace, const int* w);
