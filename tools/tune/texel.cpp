/*
 * Fits one variant's weights to labelled positions and reports the error before and after.
 * Positions are read into traces once, and each later error comes from those traces, so no board
 * is set up again during the fit. The scale k is settled first and then held while the weights
 * descend. Loader, fit and output work on the weights of modernTables in place, so errors of the
 * starting weights must be taken before the descent.
 */
#include "texel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "eval/evaluation.h"
#include "positions.h"
#include "tunesetup.h"

// Sets each weight that a line "NAME VALUE" of the file names; false when it cannot be read.
static bool readWeights(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "qbtune: cannot read %s\n", path.c_str());
        return false;
    }
    // Tokens are split on whitespace, and a name given twice keeps its last value. Weights set
    // before a missing value stay set, so the caller has to stop on false.
    for (std::string name; in >> name;) {
        int value = 0;
        if (!(in >> value)) {
            std::fprintf(stderr, "qbtune: %s: no value for %s\n", path.c_str(), name.c_str());
            return false;
        }
        if (int* w = findModernWeight(name.c_str())) *w = value;
        else std::fprintf(stderr, "qbtune: %s: no weight %s, skipped\n", path.c_str(), name.c_str());
    }
    refreshModernTables();
    return true;
}

// A logistic curve: 0 gives 0.5, 400 gives 10/11 or about 0.909, and -400 gives about 0.091.
double winProbability(double centipawns) { return 1.0 / (1.0 + std::pow(10.0, -centipawns / 400.0)); }

// The explicit long long gives std::clamp one type for the score and both limits. Beyond a limit,
// a weight change no longer moves the sample's error.
static double clampedScore(const TexelSample& s, const int* w) {
    return double(std::clamp<long long>(modernScoreOfTrace(s.trace, w), -EVAL_LIMIT, EVAL_LIMIT));
}

double texelError(const std::vector<TexelSample>& samples, const int* w, double k) {
    // Avoids 0/0, so an empty held-out set reports an error of 0.
    if (samples.empty()) return 0;
    double sum = 0;
    for (const TexelSample& s : samples) {
        const double e = s.target - winProbability(k * clampedScore(s, w));
        sum += e * e;
    }
    return sum / double(samples.size());
}

// The k in [0.05, 4] where error(k) is least, for an error with one minimum there.
template <class Error>
static double leastScale(Error error) {
    // Each round keeps about 0.618 of the interval: the first probes are near 1.559 and 2.491, and
    // 40 rounds shrink the width of 3.95 to under 1e-7. A tie raises lo, so a flat error, as with
    // no samples, ends near 4.
    double lo = 0.05, hi = 4.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 40; i++) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (error(a) < error(b)) hi = b;
        else lo = a;
    }
    return (lo + hi) / 2;
}

double fitScale(const std::vector<TexelSample>& samples, const int* w) {
    return leastScale([&](double k) { return texelError(samples, w, k); });
}

double tuneWeights(const std::vector<TexelSample>& samples, int* w, double k, int step, int passes,
                   const bool* frozen, double prior) {
    // Weights no sample counts stay as they are.
    bool counted[MW_COUNT] = {};
    for (const TexelSample& s : samples) {
        for (int i = 0; i < MW_COUNT; i++) counted[i] |= s.trace.linear[i] != 0;
        // Danger counts are kept apart for two sides, but both use the same weight, so a count on
        // either is enough.
        for (int c = 0; c < 2; c++)
            for (int i = 0; i < DANGER_WEIGHTS; i++) counted[dangerWeight(i)] |= s.trace.danger[c][i] != 0;
    }
    // The prior pulls each weight toward where it started: its strength per 100 moved, squared.
    int start[MW_COUNT];
    std::copy(w, w + MW_COUNT, start);
    auto objective = [&] {
        double drift = 0;
        // With a prior of 0.001, one weight moved by 50 adds 0.001 * 2500 / 10000 = 0.00025.
        for (int i = 0; i < MW_COUNT; i++) drift += double(w[i] - start[i]) * double(w[i] - start[i]);
        return texelError(samples, w, k) + prior * drift / 10000;
    };
    double best = objective();
    // Only improving passes at step 1 count toward the limit; coarser steps repeat until they stop
    // gaining. A step of 8 goes 8, 4, 2, 1, and halving 1 gives 0, which ends the loop.
    for (int pass = 0; step >= 1 && pass < passes;) {
        // A pass that gains less than this has converged at its step.
        const double passStart = best;
        bool improved = false;
        for (int i = 0; i < MW_COUNT; i++) {
            if (!counted[i] || (frozen && frozen[i])) continue;
            // Up is tried before down, and each trial costs a run over all samples. The break
            // keeps a gain by skipping the undo below it; a tie is undone.
            for (int direction : {1, -1}) {
                w[i] += direction * step;
                const double e = objective();
                if (e < best) {
                    best = e;
                    improved = true;
                    break;
                }
                w[i] -= direction * step;
            }
        }
        std::fprintf(stderr, "step %d pass %d: error %.6f\n", step, pass, best);
        // The small moves of such a pass are kept; only the step is halved.
        if (passStart - best < 1e-6) improved = false;
        if (!improved) step /= 2;
        else if (step == 1) pass++;
    }
    // best includes the prior's share, so the plain error is computed anew.
    return texelError(samples, w, k);
}

// Appends the labelled positions of the variant in the files as samples, and with classic the
// classic evaluation's score for White of each; false when a file cannot be read.
static bool readSamples(const std::vector<std::string>& files, bool bughouse, double lambda,
                        std::vector<TexelSample>& samples, std::vector<double>* classic) {
    std::unique_ptr<Board> board(new Board());
    for (const std::string& f : files) {
        std::ifstream in(f);
        if (!in) {
            std::fprintf(stderr, "qbtune: cannot read %s\n", f.c_str());
            return false;
        }
        for (std::string line; std::getline(in, line);) {
            TunePosition p;
            if (!readPosition(line, p) || !p.labelled || p.bughouse != bughouse) continue;
            board->reset();
            board->setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
            if (setupFromFen(*board, p.fen.c_str()) != 0) continue;
            TexelSample s;
            traceModern(*board, bughouse, s.trace);
            // With lambda 0.5, a result of 1 and a score of 0 give 0.5 + 0.25 = 0.75.
            s.target = lambda * p.result + (1 - lambda) * winProbability(p.score);
            samples.push_back(s);
            // Pushed right after its sample, past every skip, so both vectors share an index. The
            // sign turns a score for the side to move into one for White.
            if (classic) classic->push_back((board->sideToMove() == WHITE ? 1 : -1) * eval(*board, bughouse));
        }
    }
    return true;
}

int runTune(int argc, char** argv) {
    bool bughouse = false, defaults = false;
    double lambda = 0.5;
    int passes = 20, step = 8, holdout = 10;
    double scale = 0, prior = 0;
    bool compare = false;
    std::string out, from;
    std::vector<std::string> files, checkFiles, frozenPrefixes;
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        // Any value other than "bughouse" selects crazyhouse.
        if (a == "-variant" && more) bughouse = std::strcmp(argv[++i], "bughouse") == 0;
        else if (a == "-lambda" && more) lambda = std::clamp(std::atof(argv[++i]), 0.0, 1.0);
        else if (a == "-passes" && more) passes = std::max(0, std::atoi(argv[++i]));
        else if (a == "-step" && more) step = std::max(1, std::atoi(argv[++i]));
        else if (a == "-out" && more) out = argv[++i];
        else if (a == "-freeze" && more) frozenPrefixes.push_back(argv[++i]);
        else if (a == "-prior" && more) prior = std::max(0.0, std::atof(argv[++i]));
        else if (a == "-holdout" && more) holdout = std::clamp(std::atoi(argv[++i]), 0, 90);
        else if (a == "-defaults") defaults = true;
        else if (a == "-scale" && more) scale = std::clamp(std::atof(argv[++i]), 0.0, 4.0);
        else if (a == "-compare") compare = true;
        else if (a == "-from" && more) from = argv[++i];
        else if (a == "-check" && more) checkFiles.push_back(argv[++i]);
        else files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr,
                     "usage: qbtune tune [-variant crazyhouse|bughouse] [-lambda L] [-passes N] [-step N]\n"
                     "                  [-freeze PREFIX]... [-prior P] [-holdout PERCENT] [-scale K] [-compare]\n"
                     "                  [-from FILE] [-check FILE]... [-out FILE] [-defaults] DATA...\n");
        return 2;
    }
    initTuneTables();
    // The fit starts from a personality file's weights where one is given.
    if (!from.empty() && !readWeights(from)) return 1;
    std::vector<TexelSample> samples, apart;
    std::vector<double> classic;  // the classic evaluation's scores for White, with -compare
    if (!readSamples(files, bughouse, lambda, samples, compare ? &classic : nullptr) ||
        !readSamples(checkFiles, bughouse, lambda, apart, nullptr))
        return 1;
    const int set = bughouse ? 1 : 0;
    int* w = modernTables.weights[set];
    // Weights named by a frozen prefix (without the variant's) keep their values.
    bool frozen[MW_COUNT] = {};
    // The + 3 steps over the variant's part of the name. An empty prefix matches every weight and
    // freezes them all.
    for (int i = 0; i < MW_COUNT; i++)
        for (const std::string& prefix : frozenPrefixes)
            frozen[i] |= std::strncmp(modernWeightName(set, i) + 3, prefix.c_str(), prefix.size()) == 0;
    // Every holdout-th in a hundred is kept back to show whether the fit carries over.
    std::vector<TexelSample> training, check;
    // With a holdout of 10, indices 0-9, 100-109 and so on go to check: 250 samples split into 30
    // and 220.
    for (size_t i = 0; i < samples.size(); i++) (int(i % 100) < holdout ? check : training).push_back(samples[i]);
    if (compare) {
        // Covers all samples, held out ones included, and fits only k, as the classic scores are
        // fixed.
        auto classicError = [&](double k) {
            double sum = 0;
            for (size_t i = 0; i < samples.size(); i++) {
                const double e = samples[i].target - winProbability(k * classic[i]);
                sum += e * e;
            }
            return samples.empty() ? 0 : sum / double(samples.size());
        };
        const double k = leastScale(classicError);
        std::fprintf(stderr, "classic evaluation: scale %.4f, error %.6f\n", k, classicError(k));
    }
    // Fitted on the training part alone, so the held-out samples influence neither k nor the
    // weights.
    const double k = scale > 0 ? scale : fitScale(training, w);
    const double before = texelError(training, w, k), checkBefore = texelError(check, w, k),
                 apartBefore = texelError(apart, w, k);
    std::fprintf(stderr, "%zu positions (%zu held out), scale %.4f, error %.6f\n", training.size(), check.size(), k,
                 before);
    const double after = tuneWeights(training, w, k, step, passes, frozen, prior);
    std::fprintf(stderr, "error %.6f -> %.6f, held out %.6f -> %.6f\n", before, after, checkBefore,
                 texelError(check, w, k));
    if (!checkFiles.empty())
        std::fprintf(stderr, "checked apart: %zu positions, error %.6f -> %.6f\n", apart.size(), apartBefore,
                     texelError(apart, w, k));
    if (!out.empty()) {
        FILE* f = std::fopen(out.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "qbtune: cannot write %s\n", out.c_str());
            return 1;
        }
        // Writes the NAME VALUE form that readWeights takes, so the result can be passed back with
        // -from. Frozen weights are written too.
        for (int i = 0; i < MW_COUNT; i++) std::fprintf(f, "%s %d\n", modernWeightName(set, i), w[i]);
        std::fclose(f);
    }
    if (defaults) {
        // The rows of the built-in table, as modernparams.cpp lays them out.
        const int rows[] = {MW_VALUE, MW_HAND, MW_CHECK, MW_RING_ATTACK, MW_LACK, MW_RANK, MW_FILE, MW_CONTROL, MW_BASE,
                            MW_HANGING, MW_PAWN_THREAT, MW_MOBILITY, MW_MOVE_CHECK, MW_ZONE_ATTACKER, MW_KING_FLIGHT,
                            MW_ENEMY_TO_MOVE, MW_UNSAFE_CHECK, MW_MINOR_THREAT, MW_COUNT};
        // MW_COUNT only closes the last block, hence r + 1.
        for (int r = 0; r + 1 < int(sizeof rows / sizeof rows[0]); r++) {
            // Blocks from MW_RANK up to MW_FILE print 8 to a row, those from there up to
            // MW_CONTROL 4, and the others fit on one row. A block's length must be a multiple of
            // its width, or j would run into the next block.
            const int width = rows[r] >= MW_RANK && rows[r] < MW_CONTROL ? (rows[r] >= MW_FILE ? 4 : 8) : rows[r + 1] - rows[r];
            for (int i = rows[r]; i < rows[r + 1]; i += width) {
                std::printf("        ");
                for (int j = i; j < i + width; j++) std::printf("%d, ", w[j]);
                std::printf("\n");
            }
        }
    }
    return 0;
}
