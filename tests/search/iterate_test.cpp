#include <algorithm>
#include <memory>
#include <vector>

#include "board/clock.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/state.h"
#include "driver/thinking.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/host.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

std::unique_ptr<Search> s;
SearchLimits limits;

// The game board at the position, copied to a new search's board, with no limits set.
void setUpRoot(const char* fen, bool bughouse = false) {
    setUpGameBoard(fen, bughouse);
    engine().game.startMoveClock();
    s = std::make_unique<Search>(searchHost(), engine().control, engine().tables);
    s->setReporter(faceReporter());
    s->board.copyFrom(engine().board);
    engine().settings.params = SearchParameters();
    engine().modes.ratingDifference = 0;
    limits = engine().searchLimits();
    limits.game = engine().game;
    engine().modes.analyzeMode = engine().modes.forceMode = engine().modes.xboardMode = 0;
    engine().control.stopSearch = engine().control.searchAgain = engine().control.sitting = engine().control.pondering = 0;
}

// Runs the search and returns what it wrote.
std::string deepen(Move& out, int& score) {
    CaptureStdout();
    s->iterativeDeepening(limits, MAX_ITERATIONS, out, score);
    s->conclude(out, score, engine().modes);
    return GetCapturedStdout();
}

int reportedFply(const std::string& text) {
    size_t at = text.find("fply: ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
}

}  // namespace

// Each case searches on an engine of its own; the search made beside it goes with it.
class Iterate : public ::testing::Test {
protected:
    void TearDown() override { s.reset(); }
    FreshEngine fresh;
};

TEST_F(Iterate, DepthLimitEndsAfterCompletedIterations) {
    // sd 3 searches iterations 1 and 2; sd 1, sd 2 and negative limits still finish one.
    const struct {
        int limit, fply;
    } cases[] = {{3, 2}, {4, 3}, {2, 1}, {1, 1}, {-4, 1}};
    for (auto c : cases) {
        setUpRoot("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3");
        limits.depth = c.limit;
        Move out;
        int score;
        std::string text = deepen(out, score);
        EXPECT_EQ(reportedFply(text), c.fply) << c.limit << text;
        EXPECT_TRUE(isLegalMove(engine().board, out));
        EXPECT_NE(text.find("Found move: " + moveText(out) + " "), std::string::npos);
    }
    limits.depth = 0;
}

// The search tells its reporter each new best line and the move it found, and writes nothing.
TEST_F(Iterate, ReportsGoToTheReporterHandedIn) {
    struct Recorder : Reporter {
        std::vector<int> iterations;
        Move lastLineFirst = NO_MOVE;
        FoundReport found_{};
        void line(const ThinkingReport& r, Board&) override {
            iterations.push_back(r.iteration);
            lastLineFirst = r.pvLength > 0 ? r.pv[0] : NO_MOVE;
        }
        void found(const FoundReport& r) override { found_ = r; }
    } recorder;
    setUpRoot("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3");
    s->setReporter(recorder);
    limits.depth = 5;
    Move out;
    int score;
    EXPECT_EQ(deepen(out, score), "");
    ASSERT_FALSE(recorder.iterations.empty());
    EXPECT_TRUE(std::is_sorted(recorder.iterations.begin(), recorder.iterations.end()));
    EXPECT_EQ(recorder.lastLineFirst, out);
    EXPECT_EQ(recorder.found_.move, out);
    EXPECT_EQ(recorder.found_.score, score);
    EXPECT_EQ(recorder.found_.fullPlies, 4);
    EXPECT_EQ(recorder.found_.nodes, s->nodes);
    limits.depth = 0;
}

TEST_F(Iterate, SingleLegalMove) {
    // Kg8 is Black's only move: crazyhouse plays it at once and silently.
    const char* fen = "7k/8/6K1/8/8/8/8/R7[] b - - 0 1";
    setUpRoot(fen);
    Move out = NO_MOVE;
    int score;
    EXPECT_EQ(deepen(out, score), "");
    EXPECT_EQ(moveText(out), "h8g8");
    // In bughouse the same position is searched (and its quick mate ends the search).
    setUpRoot(fen, true);
    limits.depth = 6;
    std::string text = deepen(out, score);
    EXPECT_EQ(moveText(out), "h8g8");
    EXPECT_NE(text.find("Found move: h8g8"), std::string::npos) << text;
    setUpRoot(nullptr);
}

TEST_F(Iterate, InterruptedAtOnceReportsTheFirstRootMove) {
    setUpRoot(nullptr);
    // A line left over from an earlier search must not be reported.
    s->pv[0][0] = makeMoveWord(33, 35, PAWN);
    s->pvLength[0] = 1;
    engine().control.stopSearch = 1;
    Move out;
    int score;
    std::string text = deepen(out, score);
    EXPECT_EQ(out, s->plyMoves[0][0]);
    EXPECT_EQ(s->pvLength[0], 0);
    EXPECT_NE(text.find("Found move: " + moveText(out) + " "), std::string::npos) << text;
    EXPECT_EQ(text.find("e2e4"), std::string::npos) << text;
    engine().control.stopSearch = 0;
}

TEST_F(Iterate, RootEntryFromTheTable) {
    setUpRoot(nullptr);
    const Move d2d4 = makeMoveWord(25, 27, PAWN);
    transStore(engine().tables.trans, s->board, 20, d2d4, 35, -100, 100);
    limits.depth = 8;
    Move out;
    int score;
    std::string text = deepen(out, score);
    // Depth 20 gives iteration 6, whose first move is taken from the table.
    EXPECT_EQ(text.rfind("  6      35      0       0  d2d4 <already searched>\n", 0), 0u) << text;
    EXPECT_EQ(reportedFply(text), 7);
    // An exact entry whose move is no root move (a key collision) is not used.
    setUpRoot(nullptr);
    const Move collision = makeMoveWord(38, 36, PAWN);  // e7e5: no move of White's
    transStore(engine().tables.trans, s->board, 20, collision, 35, -100, 100);
    limits.depth = 2;
    text = deepen(out, score);
    EXPECT_EQ(text.find("already searched"), std::string::npos);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    // The root is left stored, exact and without a move, at the contempt score, so that a
    // repetition inside the search scores it.
    setUpRoot(nullptr);
    limits.depth = 2;
    limits.ratingDifference = 50;
    deepen(out, score);
    std::optional<TransEntry> e = transProbe(engine().tables.trans, s->board);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->bound(), BOUND_EXACT);
    EXPECT_EQ(e->score, -50);
    EXPECT_FALSE(isMove(e->move));
    limits.depth = 0;
}

TEST_F(Iterate, ThinkingLines) {
    setUpRoot(nullptr);
    const char* line[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "b1c3", "g8f6", "d2d3", "d7d6"};
    auto setLine = [&](int n) {
        Board& b = s->board;
        for (int i = 0; i < n; i++) {
            s->pv[0][i] = parseMove(b, line[i]);
            b.makeMove(s->pv[0][i]);
        }
        for (int i = 0; i < n; i++) b.unmakeMove();
        s->pvLength[0] = n;
    };
    double lastLineAt = 0;
    auto think = [&lastLineAt](int score) {
        faceReporter().lastLineAt = lastLineAt = clockMs() - 1000;
        CaptureStdout();
        s->reportLine(score);
        return GetCapturedStdout();
    };
    s->iteration = 7;
    s->nodes = 12345;
    const std::string nine = "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b1c3 g8f6 d2d3  ..";
    struct Case {
        int moves;
        std::string text;
    };
    const Case cases[] = {
        {10, nine},
        {9, nine},
        {2, "e2e4 e7e5 " + std::string(35, ' ')},
        {0, std::string(45, ' ')},
    };
    for (const Case& c : cases) {
        setLine(c.moves);
        std::string text = think(-12);
        // The time column counts centiseconds since the last line: a second, and whatever a
        // loaded machine added before the call.
        const int waited = int((clockMs() - lastLineAt) / 10);
        ASSERT_GE(text.size(), 28u) << text;
        const std::string cs = text.substr(13, 5);
        EXPECT_EQ(text.substr(0, 13), "  7     -12  ");
        EXPECT_EQ(cs.find_first_not_of(" 0123456789"), std::string::npos) << text;
        EXPECT_GE(std::atoi(cs.c_str()), 100) << text;
        EXPECT_LE(std::atoi(cs.c_str()), waited) << text;
        EXPECT_EQ(text.substr(18, 10), "    12345 ");
        EXPECT_EQ(text.substr(28), c.text + "\n") << c.moves;
    }
    // Lines closer than 20 ms together are not written. A call that a loaded machine delayed
    // past that is tried again.
    for (int tries = 0; tries < 100; tries++) {
        faceReporter().lastLineAt = lastLineAt = clockMs();
        CaptureStdout();
        s->reportLine(0);
        std::string text = GetCapturedStdout();
        if (clockMs() - lastLineAt >= 20) continue;
        EXPECT_EQ(text, "");
        break;
    }

    // The final call of a crazyhouse search: a kibitzed mate, or the whisper with a mood.
    engine().control.stopSearch = 1;
    setLine(2);
    engine().modes.xboardMode = 1;
    EXPECT_EQ(think(29940), "\ntellics kibitz Mate in 6 moves or less ! \n");
    EXPECT_EQ(think(29950), "");
    engine().modes.xboardMode = 0;
    EXPECT_EQ(think(29940), "");
    engine().modes.xboardMode = 1;
    engine().game.decisivePly = 0;
    std::string whisper = think(600);
    EXPECT_EQ(whisper.rfind("\n\ntellics whisper :-))  7: e2e4 e7e5 (M: ", 0), 0u) << whisper;
    EXPECT_EQ(engine().game.decisivePly, engine().board.ply());
    engine().game.decisivePly = 0;
    EXPECT_EQ(think(-600).rfind("\n\ntellics whisper :-((  7: ", 0), 0u);
    EXPECT_EQ(engine().game.decisivePly, -engine().board.ply());
    const struct {
        int score;
        const char* mood;
    } moods[] = {{501, ":-))"}, {500, ":-)"}, {141, ":-)"}, {140, ":-|"}, {-139, ":-|"}, {-140, ":-("},
                 {-499, ":-("}, {-500, ":-(("}};
    for (auto m : moods)
        EXPECT_EQ(think(m.score).rfind(std::string("\n\ntellics whisper ") + m.mood + " ", 0), 0u) << m.score;
    engine().modes.xboardMode = 0;
    engine().game.decisivePly = 0;
    engine().control.stopSearch = 0;
    // The board is left as it was.
    EXPECT_EQ(s->board.ply(), engine().board.ply());
}
