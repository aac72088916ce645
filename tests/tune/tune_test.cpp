/*
 * Checks the tuning tools along the path their data takes: games are sampled into lines of
 * position text, an engine labels those lines with scores, and the Texel and SPSA tuners fit
 * weights to scores or match results. Some tests call the functions directly and read sampled
 * lines back through readPosition, so writer and reader are checked against each other. Others run
 * the built programs through the shell and judge them by exit status and by the files or log they
 * leave. The weight tables are shared by the whole process, so the test that changes them has to
 * reset them when it is done.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "label.h"
#include "positions.h"
#include "sample.h"
#include "spsa.h"
#include "tempdir.h"
#include "texel.h"
#include "tunesetup.h"

namespace {

// A file that cannot be opened gives an empty string instead of an error here, so a wrong
// TUNE_DATA path shows up later as too few positions.
std::string fixture(const char* name) {
    std::ifstream in(std::string(TUNE_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the samples to a temporary file and parses them again. The rewind between the two is
// required when one stream goes from writing to reading.
std::vector<TunePosition> sampled(const SampleOptions& options) {
    FILE* out = std::tmpfile();
    samplePgn(fixture("games.pgn"), options, out);
    std::rewind(out);
    std::vector<TunePosition> positions;
    // A line has to fit in 511 characters with its newline. A longer one would arrive in two
    // pieces, and pop_back would remove a real character from the first.
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        text.pop_back();
        TunePosition p;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns a vector.
        EXPECT_TRUE(readPosition(text, p)) << text;
        positions.push_back(p);
    }
    std::fclose(out);
    return positions;
}

// Gives 0 only when the command ran and succeeded. Paths are pasted in unquoted, so they must hold
// no spaces or shell characters.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

TEST(TuneSampler, TakesQuietPositionsWithTheirGamesResults) {
    const std::vector<TunePosition> all = sampled(SampleOptions{});
    // Game 1 (1-0) runs 71 plies, game 2 (0-1) 29, game 3 (0-1, from a [FEN] tag) 69; the first
    // 8 of each are left out.
    ASSERT_GT(all.size(), 30u);
    // Counting start and end, the games pass through 72 + 30 + 70 = 172 positions, and 3 x 8
    // skipped ones leave 148. The bound is strict, so at least one more must have been dropped.
    EXPECT_LT(all.size(), 148u);
    EXPECT_EQ(all.front().result, 1);
    EXPECT_EQ(all.back().result, 0);
    std::unique_ptr<Board> b(new Board());
    for (const TunePosition& p : all) {
        SCOPED_TRACE(p.fen);
        EXPECT_FALSE(p.labelled);
        // Fatal, since asking for check on a board that was not set up would mean nothing.
        ASSERT_EQ(setupFromFen(*b, p.fen.c_str()), 0);
        EXPECT_FALSE(b->inCheck(b->sideToMove()));
    }
    SampleOptions sparse;
    sparse.every = 3;
    // Rounded up once over the whole total: 100 positions would give (100 + 2) / 3 = 34. A count
    // begun afresh in each game could give more.
    EXPECT_EQ(sampled(sparse).size(), (all.size() + 2) / 3);
    // A game without a result has no target to fit, so it yields no positions, and nothing should
    // reach stdout.
    EXPECT_EQ(samplePgn("[Event \"x\"]\n[Result \"*\"]\n\n1. e4 e5 *\n", SampleOptions{}, stdout), 0);
    const std::string games = fixture("games.pgn");
    FILE* sink = std::tmpfile();
    // Cuts out the last game, the one that starts from its own [FEN] tag, to show that it gives
    // samples without the games before it.
    EXPECT_GT(samplePgn(games.substr(games.rfind("[Event ")), SampleOptions{}, sink), 5);
    std::fclose(sink);
}

TEST(TuneSampler, FollowsBothBughouseBoardsWithTheirPiecesPassed) {
    // Board A's White and board B's Black win; pieces taken on one board are dropped on the other
    // (White's last move on A drops a knight that came from B), so every move can be followed.
    SampleOptions all;
    all.skipPlies = 0;
    FILE* out = std::tmpfile();
    const long n = sampleBpgn(fixture("game.bpgn"), all, out);
    std::rewind(out);
    int results[2] = {0, 0};
    bool queenInHand = false;
    char line[512];
    std::unique_ptr<Board> b(new Board());
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        text.pop_back();
        TunePosition p;
        ASSERT_TRUE(readPosition(text, p)) << text;
        EXPECT_TRUE(p.bughouse);
        // The result becomes an array index on the next line. A draw's 0.5 would be truncated to 0
        // and counted as a loss, so other values stop the test here.
        ASSERT_TRUE(p.result == 0 || p.result == 1) << text;
        results[int(p.result)]++;
        // Matches only a hand whose first listed piece is a white queen, as the holdings follow
        // the opening bracket directly.
        queenInHand |= p.fen.find("[Q") != std::string::npos;
        // The FEN text does not name its variant, so the board is told before each setup.
        b->setVariant(Variant::BUGHOUSE);
        EXPECT_EQ(setupFromFen(*b, p.fen.c_str()), 0) << text;
    }
    std::fclose(out);
    EXPECT_GT(n, 25);
    EXPECT_GT(results[0], 10);  // board B, White lost
    EXPECT_GT(results[1], 10);  // board A, White won
    EXPECT_TRUE(queenInHand);   // the queen Black took on board A went to White on board B
}

TEST(TuneSampler, APromotedPieceTakenGoesOverAsAPawn) {
    // Black takes the queen White promoted on g8; White on board B can then drop a pawn, not a queen.
    const char* game =
        "[Event \"x\"]\n[Result \"1/2-1/2\"]\n[ResultB \"1/2-1/2\"]\n\n"
        "1A. e4{9} 1a. f5 2A. exf5 2a. g6 3A. fxg6 3a. e6 4A. gxh7 4a. Be7 5A. hxg8=Q 5a. Rxg8\n"
        "1B. P@e4 1b. e5 {drawn} 1/2-1/2\n";
    SampleOptions all;
    all.skipPlies = 0;
    FILE* out = std::tmpfile();
    sampleBpgn(game, all, out);
    std::rewind(out);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, out)) text += line;
    std::fclose(out);
    // White's pawn takes pawns on f5, g6 and h7 and then the knight on g8, which puts nppp in the
    // hand of Black on board B. The queen lost on g8 arrives there as White's pawn, and P@e4 uses
    // it up: all eight pawns still stand on the second rank and no capital is left in the
    // brackets.
    EXPECT_NE(text.find("rnbqkbnr/pppppppp/8/8/4P3/8/PPPPPPPP/RNBQKBNR[nppp] b"), std::string::npos) << text;
}

// The mate distance is dropped and only its sign kept: mate 3 and mate -2 become plus and minus
// MATE_LABEL. A centipawn value too large for an int comes back as 100000 instead of wrapping.
TEST(TuneLabeller, ReadsScoresOfEitherKind) {
    struct Case {
        const char* line;
        bool scored;
        int score;
    } cases[] = {
        {"info depth 8 seldepth 12 score cp -35 nodes 100 pv e2e4", true, -35},
        {"info depth 9 score mate 3 pv a1a8", true, MATE_LABEL},
        {"info depth 9 score mate -2", true, -MATE_LABEL},
        {"info depth 9 score cp 99999999999", true, 100000},
        {"info string NNUE off", false, 0},
        {"bestmove e2e4", false, 0},
        {"info depth 3 score", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int score = 0;
        EXPECT_EQ(scoreOfInfo(c.line, score), c.scored);
        // The score is compared only for lines that carry one, so what the function leaves in it
        // otherwise is not pinned down.
        if (c.scored) {
            EXPECT_EQ(score, c.score);
        }
    }
}

// UCI engines score for the side to move. In the second line Black is to move and a queen down, so
// the engine's negative score must be turned round to count for White.
TEST(TuneLabeller, LabelsForWhiteWithFairyStockfish) {
    TempDir dir;
    // White a queen up with either side to move, then the same with the colours swapped.
    dir.write("in.txt",
              "4k3/8/8/8/8/8/8/3QK3[] w - - 0 1\tcrazyhouse\t1\n"
              "4k3/8/8/8/8/8/8/3QK3[] b - - 0 1\tcrazyhouse\t1\n"
              "3qk3/8/8/8/8/8/8/4K3[] w - - 0 1\tcrazyhouse\t0\n"
              "not a position\n");
    ASSERT_EQ(run(std::string(QBTUNE_BIN) + " label -depth 4 -jobs 2 " + dir.path() + "/in.txt " + dir.path() +
                  "/out.txt"),
              0);
    std::istringstream lines(dir.read("out.txt"));
    int count = 0;
    for (std::string line; std::getline(lines, line); count++) {
        TunePosition p;
        ASSERT_TRUE(readPosition(line, p)) << line;
        ASSERT_TRUE(p.labelled);
        // The result column of the input was chosen to name the side with the queen, so each line
        // can be checked by itself and the order in which two jobs write them does not matter.
        EXPECT_EQ(p.score > 500, p.result == 1) << line;
        EXPECT_EQ(p.score < -500, p.result == 0) << line;
    }
    // Four lines went in; the one that is not a position is left out without failing the run.
    EXPECT_EQ(count, 3);
}

TEST(TuneTexel, RecoversAPerturbedWeight) {
    initTuneTables();
    std::unique_ptr<Board> b(new Board());
    std::vector<TexelSample> samples;
    const int* defaults = modernDefaults[0];
    // Targets from the built-in weights over the vector's own pieces; the tuner starts with the
    // tempo and a knight's value far off, every other weight held at its true value (two games
    // cannot pin down the whole vector: the other weights would trade against those two).
    modernTables.weights[0][MW_BASE] = 0;
    for (const TunePosition& p : sampled(SampleOptions{})) {
        ASSERT_EQ(setupFromFen(*b, p.fen.c_str()), 0);
        TexelSample s;
        traceModern(*b, false, s.trace);
        // The targets come from the default weights at scale 0.5, so those weights fit by
        // construction, and fitScale further down has to find 0.5 again.
        s.target = winProbability(0.5 * modernScoreOfTrace(s.trace, defaults));
        samples.push_back(s);
    }
    int w[MW_COUNT];
    std::copy(defaults, defaults + MW_COUNT, w);
    // The piece values start at MW_VALUE with the piece numbered 1, hence the minus one.
    const int knight = MW_VALUE + KNIGHT - 1;
    w[MW_TEMPO] += 50;
    w[knight] -= 60;
    bool frozen[MW_COUNT];
    std::fill(frozen, frozen + MW_COUNT, true);
    frozen[MW_TEMPO] = frozen[knight] = false;
    const double before = texelError(samples, w, 0.5);
    const double after = tuneWeights(samples, w, 0.5, 16, 4, frozen);
    EXPECT_LT(after, before / 10);
    EXPECT_NEAR(w[MW_TEMPO], defaults[MW_TEMPO], 10);
    EXPECT_NEAR(w[knight], defaults[knight], 10);
    EXPECT_NEAR(fitScale(samples, defaults), 0.5, 0.01);

    frozen[MW_TEMPO] = true;
    // Pushes the tempo away again and remembers where it lands. Being frozen now, it must come out
    // of the tuner unchanged.
    const int held = w[MW_TEMPO] += 50;
    tuneWeights(samples, w, 0.5, 16, 4, frozen);
    EXPECT_EQ(w[MW_TEMPO], held);

    // A prior holds the weights near where they start: the tempo comes back only part of the way.
    frozen[MW_TEMPO] = false;
    // The tempo starts this fit 40 to 60 above its default. It must end lower than it began, yet
    // still more than 10 above the default.
    tuneWeights(samples, w, 0.5, 16, 4, frozen, 0.01);
    EXPECT_LT(w[MW_TEMPO], held);
    EXPECT_GT(w[MW_TEMPO], defaults[MW_TEMPO] + 10);
    // The tables outlive this test, so the zeroed base weight is undone for whatever runs next in
    // the process.
    resetModernWeights();
}

TEST(TuneSpsa, ReadsParametersAndMatchResults) {
    SpsaParameter p;
    EXPECT_TRUE(readSpsaParameter("zh_tempo:40:8", p));
    EXPECT_EQ(p.name, "zh_tempo");
    EXPECT_EQ(p.value, 40);
    EXPECT_EQ(p.step, 8);
    // In turn: no value, no step, an empty name, a value that is not a number, a step of zero, and
    // a field too many.
    for (const char* bad : {"zh_tempo", "zh_tempo:40", ":40:8", "zh_tempo:x:8", "zh_tempo:40:0", "a:1:2:3"})
        EXPECT_FALSE(readSpsaParameter(bad, p)) << bad;
    double balance = 0;
    EXPECT_TRUE(matchBalance("game 2: minus - plus 0-1\n\nplus vs minus: +3 -1 =2  score 66.7%\n", balance));
    EXPECT_EQ(balance, 2);
    EXPECT_FALSE(matchBalance("qbmatch: engine plus cannot be started\n", balance));
}

TEST(TuneSpsa, OneIterationMovesTheWeightAndWritesIt) {
    TempDir dir;
    const std::string out = dir.path() + "/spsa.txt";
    ASSERT_EQ(run(std::string(QBTUNE_BIN) + " spsa -engine " + QUILLBRAE_BIN + " -qbmatch " + QBMATCH_BIN +
                  " -iterations 1 -pairs 1 -tc 1+0.01 -concurrency 2 -out " + out + " zh_tempo:40:10"),
              0);
    int value = -1;
    std::ifstream in(out);
    std::string name;
    ASSERT_TRUE(bool(in >> name >> value));
    EXPECT_EQ(name, "zh_tempo");
    // So short a match is decided largely by chance, so only a range is checked: 40 either side of
    // the start, four steps of 10.
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 80);
}

TEST(TuneTexel, StartsFromAWeightFile) {
    TempDir dir;
    const std::string from = dir.path() + "/from.txt", data = dir.path() + "/data.txt", out = dir.path() + "/out.txt";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the command below reads it.
    std::ofstream(from) << "zh_base 0\nzh_tempo 77\n";
    std::ofstream(data) << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1\tcrazyhouse\t0.5\t30\n";
    // With no passes the tuner writes the weights it started from, so the values of the -from file
    // must reappear unchanged.
    const std::string tune = std::string(QBTUNE_BIN) + " tune -passes 0 -holdout 0 -out " + out + " ";
    ASSERT_EQ(run(tune + "-from " + from + " " + data), 0);
    std::ifstream in(out);
    int found = 0;
    std::string name;
    for (int value; in >> name >> value;) {
        if (name == "zh_base") found += value == 0;
        if (name == "zh_tempo") found += value == 77;
    }
    EXPECT_EQ(found, 2);
    // A file that cannot be read fails the run instead of fitting from the built-in weights.
    EXPECT_NE(run(tune + "-from " + dir.path() + "/none.txt " + data), 0);
    // Replaces the file with a name that has no value, which must be refused like a missing file.
    std::ofstream(from) << "zh_tempo\n";
    EXPECT_NE(run(tune + "-from " + from + " " + data), 0);
}

TEST(TuneTexel, MeasuresTheErrorOnFilesKeptApart) {
    TempDir dir;
    const std::string data = dir.path() + "/data.txt", apart = dir.path() + "/apart.txt", log = dir.path() + "/log.txt";
    std::ofstream(data) << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1\tcrazyhouse\t0.5\t30\n"
                           "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR[] w KQkq - 0 2\tcrazyhouse\t1\t-40\n";
    // The same positions kept apart, and a bughouse one the crazyhouse fit leaves out.
    std::ofstream(apart) << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1\tcrazyhouse\t0.5\t30\n"
                            "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR[] w KQkq - 0 2\tcrazyhouse\t1\t-40\n"
                            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1\tbughouse\t0\t900\n";
    const std::string tune = std::string(QBTUNE_BIN) + " tune -passes 0 -holdout 0 -scale 1 ";
    // Calls std::system directly because run() throws away stderr, where the error figures are
    // printed.
    ASSERT_EQ(std::system((tune + "-check " + apart + " " + data + " 2>" + log).c_str()), 0);
    std::ifstream in(log);
    std::string line;
    // Three different impossible values, so a log line that never appears cannot make the equality
    // checks pass.
    double fitted = -1, before = -2, after = -3;
    size_t count = 0;
    while (std::getline(in, line)) {
        // Both patterns are tried on each line; one that does not match leaves its variables as
        // they were.
        std::sscanf(line.c_str(), "error %*f -> %lf", &fitted);
        std::sscanf(line.c_str(), "checked apart: %zu positions, error %lf -> %lf", &count, &before, &after);
    }
    EXPECT_EQ(count, 2u);
    EXPECT_GT(fitted, 0);
    // Same positions, same scale and no passes: the error apart must equal the fitted one, before
    // and after.
    EXPECT_DOUBLE_EQ(before, fitted);
    EXPECT_DOUBLE_EQ(after, fitted);
    EXPECT_NE(run(tune + "-check " + dir.path() + "/none.txt " + data), 0);
}
