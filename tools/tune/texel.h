// The Texel tuner: the modern evaluation's weight vector of one variant fitted to labelled
// positions by coordinate descent on the squared error of a sigmoid of its score.
#pragma once

#include <vector>

#include "eval/modern.h"

struct TexelSample {
    ModernTrace trace;
    double target;  // the blend of the game's result and the labeller's score, for White
};

// The probability of a White win a White score in centipawns stands for.
double winProbability(double centipawns);
// The mean squared error of the weights over the samples, our score taken times k.
double texelError(const std::vector<TexelSample>& samples, const int* w, double k);
// The k that fits the weights best (golden-section search).
double fitScale(const std::vector<TexelSample>& samples, const int* w);
// Coordinate descent from w in place: each weight that some sample counts and `frozen` (when
// given, MW_COUNT flags) does not hold, stepped by `step` and then halved down to 1, while the
// error, plus prior times the sum of each weight's squared move from its start over 100², falls;
// at most `passes` passes at the step of 1. Returns the final error without the prior.
double tuneWeights(const std::vector<TexelSample>& samples, int* w, double k, int step, int passes,
                   const bool* frozen = nullptr, double prior = 0);
// qbtune tune [-variant crazyhouse|bughouse] [-lambda L] [-passes N] [-step N] [-freeze PREFIX]...
//             [-prior P] [-holdout PERCENT] [-scale K] [-compare] [-from FILE] [-check FILE]...
//             [-out FILE] [-defaults] DATA...
int runTune(int argc, char** argv);
