#include "board/game.h"
#include "board/notation.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "driver/input.h"
#include "driver/interpreter.h"
#include "movegen/readmove.h"
#include "search/host.h"
#include "search/iterate.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Every case chooses on an engine of its own.
class MoveChoice : public ::testing::Test {
protected:
    FreshEngine fresh;
};

namespace {

void setUpGame(const char* fen) {
    setUpGameBoard(fen, false, false);
    engine().settings.maxDepth = 3;
    engine().modes.analyzeMode = engine().modes.forceMode = 0;
    engine().control.stopSearch = engine().control.searchAgain = engine().control.sitting = engine().control.pondering = 0;
}

Move choose() {
    Move out = NO_MOVE;
    CaptureStdout();
    chooseMove(engine(), out);
    GetCapturedStdout();
    return out;
}

}  // namespace

TEST_F(MoveChoice, ChoosesALegalMoveAndKeepsTheGameTotals) {
    setUpGame("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3");
    EXPECT_TRUE(isLegalMove(engine().board, choose()));
    const int64_t nodes = engine().search().nodes, quiesces = engine().search().quiesceNodes;
    EXPECT_GT(nodes, 0);
    EXPECT_EQ(engine().chooser.totalSearchNodes, 0);
    EXPECT_TRUE(isLegalMove(engine().board, choose()));
    EXPECT_EQ(engine().chooser.totalSearchNodes, nodes);
    EXPECT_EQ(engine().chooser.totalQuiesceNodes, quiesces);
    // A new game clears the totals and the decisive ply.
    engine().game.decisivePly = 12;
    engine().forgetGame();
    EXPECT_EQ(engine().chooser.totalSearchNodes, 0);
    EXPECT_EQ(engine().chooser.totalQuiesceNodes, 0);
    EXPECT_EQ(engine().search().totalThinkTime, 0);
    EXPECT_EQ(engine().game.decisivePly, 0);
    engine().settings.maxDepth = 0;
}

TEST_F(MoveChoice, RestartingClearsTheTable) {
    setUpGame(nullptr);
    transStore(engine().tables.trans, engine().board, 8, NO_MOVE, 10, -100, 100);
    ASSERT_TRUE(transProbe(engine().tables.trans, engine().board));
    restartThinking(engine());
    EXPECT_FALSE(transProbe(engine().tables.trans, engine().board));
    EXPECT_EQ(engine().control.stopSearch, 1);
    EXPECT_EQ(engine().control.searchAgain, 1);
    engine().control.stopSearch = engine().control.searchAgain = 0;
    engine().settings.maxDepth = 0;
}

namespace {

// A bughouse game on the position, the engine to move.
void setUpBughouse(const char* fen) {
    setUpGame(nullptr);
    engine().board.setVariant(Variant::BUGHOUSE);
    engine().modes.gameInProgress = 1;
    setupFromFen(engine().board, fen);
    engine().game.setComputerColor(engine().board.sideToMove());
    // Deep enough to see a mate in one.
    engine().settings.maxDepth = 5;
}

// The move chosen; messages gets the chooser's lines for the server, without the thinking
// and the clock reports.
Move chooseWithMessages(std::string& messages) {
    CaptureStdout();
    Move out = NO_MOVE;
    chooseMove(engine(), out);
    messages.clear();
    std::string text = GetCapturedStdout();
    for (size_t at = text.find("tellics"); at != std::string::npos; at = text.find("tellics", at + 1)) {
        std::string line = text.substr(at, text.find('\n', at) + 1 - at);
        if (line.rfind("tellics ptell time ", 0) != 0 && line.rfind("tellics ptell otim ", 0) != 0) messages += line;
    }
    return out;
}

void endBughouseGame() {
    engine().modes.gameInProgress = 0;
    engine().board.setVariant(Variant::CRAZYHOUSE);
    engine().control.partnerSitting = engine().chooser.askedPartnerToSit = engine().control.partnerSaidGo = 0;
    engine().settings.maxDepth = 0;
}

const char* const QUIET = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3";
// Black is lost only if White may receive a knight: a knight check on h8 cannot be blocked.
const char* const LOST_TO_A_KNIGHT = "7k/4R1pp/5Q2/8/8/8/5PPP/6K1[] b - - 0 1";

}  // namespace

TEST_F(MoveChoice, BughouseAssumesAPawnAndKnightForTheOpponentUnlessThePartnerSits) {
    const struct {
        int partnerSitting, partnerSaidGo;
        int extra;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        std::string messages;
        setUpBughouse(QUIET);
        engine().control.partnerSitting = c.partnerSitting;
        engine().control.partnerSaidGo = c.partnerSaidGo;
        Move out = chooseWithMessages(messages);
        EXPECT_TRUE(isLegalMove(engine().board, out));
        EXPECT_EQ(messages, "");
        // The search board still holds the root of the last search.
        EXPECT_EQ(engine().search().board.handCount(BLACK, PAWN), c.extra);
        EXPECT_EQ(engine().search().board.handCount(BLACK, KNIGHT), c.extra);
        EXPECT_EQ(engine().search().board.handCount(WHITE, PAWN) + engine().search().board.handCount(WHITE, KNIGHT), 0);
        // "go" counts for one move only.
        EXPECT_EQ(engine().control.partnerSaidGo, 0);
        engine().control.partnerSitting = 0;
    }
    endBughouseGame();
}

TEST_F(MoveChoice, BughouseTellsThePartnerToGoOnceOutOfTrouble) {
    std::string messages;
    setUpBughouse(QUIET);
    engine().chooser.askedPartnerToSit = 1;
    engine().control.partnerSitting = 1;
    Move out = chooseWithMessages(messages);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(messages, "tellics ptell go (I am ok)\n");
    EXPECT_EQ(engine().chooser.askedPartnerToSit, 0);
    EXPECT_EQ(engine().control.partnerSitting, 1);
    endBughouseGame();
}

TEST_F(MoveChoice, BughouseAsksThePartnerToSitWhenFacingMate) {
    std::string messages;
    // The modern style prunes the shallow plies, so it sees the mate a few iterations later.
    const int defaultStyle = engine().settings.searchStyle;
    for (const auto& [style, depth] : {std::pair{STYLE_CLASSIC, 5}, std::pair{STYLE_MODERN, 8}}) {
        engine().settings.searchStyle = style;
        setUpBughouse(LOST_TO_A_KNIGHT);
        engine().settings.maxDepth = depth;
        Move out = chooseWithMessages(messages);
        EXPECT_TRUE(isLegalMove(engine().board, out));
        // Without the pieces from the partner's board the second search finds a defence.
        EXPECT_EQ(messages, "tellics ptell sit (I am in trouble)\ntellics ptell go (I am ok)\n") << styleName(style);
        EXPECT_EQ(engine().search().board.handCount(WHITE, PAWN) + engine().search().board.handCount(WHITE, KNIGHT), 0);
        EXPECT_EQ(engine().chooser.askedPartnerToSit, 0);
        // The next move again assumes no pieces for the opponent and asks nothing.
        EXPECT_EQ(engine().control.partnerSitting, 1);
        chooseWithMessages(messages);
        EXPECT_EQ(messages, "") << styleName(style);
        EXPECT_EQ(engine().control.sitting, 0);
        endBughouseGame();
    }
    engine().settings.searchStyle = defaultStyle;

    // Crazyhouse knows no partner.
    setUpGame(LOST_TO_A_KNIGHT);
    engine().settings.maxDepth = 5;
    engine().modes.gameInProgress = 1;
    chooseWithMessages(messages);
    EXPECT_EQ(messages, "");
    engine().modes.gameInProgress = 0;
    engine().settings.maxDepth = 0;
}

// The queen takes the rook on h4 with check, and only a dropped piece on g3 or f2 saves
// White: the partner is asked to sit at once, so that no piece reaches White through its
// board; the next move tells it to go.
TEST_F(MoveChoice, BughouseAsksThePartnerToSitWhenItsMoveLeavesTheOpponentNoMove) {
    std::string messages;
    setUpBughouse("rnbqkbnr/pppp1ppp/8/4p3/6PR/5P2/PPPPP2P/RNBQKBN1[] b Qkq - 1 2");
    engine().settings.maxDepth = 4;
    const Move out = chooseWithMessages(messages);
    EXPECT_EQ(moveText(out), "d8h4");
    EXPECT_EQ(messages, "tellics ptell sit (my opponent cannot move)\n");
    EXPECT_EQ(engine().chooser.askedPartnerToSit, 1);
    endBughouseGame();
}

// Black's bishop can take the knight on f3 for itself, an even trade that sends a knight to
// the partner; a quiet developing move scores a little better.
TEST_F(MoveChoice, ForAStuckPartnerTheModernStyleTakesAPiece) {
    const char* const EVEN_TRADE = "rn1qkbnr/ppp1pppp/8/3p4/3P2b1/5N2/PPP1PPPP/RNBQKB1R[] b KQkq - 1 3";
    const int defaultStyle = engine().settings.searchStyle;
    const struct {
        int style;
        bool stuck;
        int partnerSitting;
        bool takes;
        int assumed;  // the pawns and knights the search gives White's hand
    } cases[] = {
        {STYLE_MODERN, false, 1, false, 0},
        // "dead" may mean lost rather than stuck: pieces may still reach the opponent.
        {STYLE_MODERN, true, 0, true, 2},
        // The classic style plays fast for a stuck partner, and no more (its move is its own).
        {STYLE_CLASSIC, true, 0, false, 2},
    };
    for (const auto& c : cases) {
        std::string messages;
        engine().settings.searchStyle = c.style;
        setUpBughouse(EVEN_TRADE);
        // Each case searches afresh, not from the table and history the one before it left.
        clearTransTable(engine().tables.trans);
        engine().search().moveHistory.clear();
        engine().control.partnerSitting = c.partnerSitting;
        engine().game.team.partnerStuck = engine().game.team.hurry = c.stuck;
        const Move out = chooseWithMessages(messages);
        EXPECT_TRUE(isLegalMove(engine().board, out));
        if (c.style == STYLE_MODERN) {
            EXPECT_EQ(out == parseMove(engine().board, "g4f3"), c.takes) << c.stuck;
        }
        EXPECT_EQ(engine().search().board.handCount(WHITE, PAWN) + engine().search().board.handCount(WHITE, KNIGHT), c.assumed);
        EXPECT_EQ(messages, "");
        engine().game.team = TeamClocks{};
        endBughouseGame();
    }
    engine().settings.searchStyle = defaultStyle;
}

namespace {

// Runs a command line, as the main loop does between the chooser's calls, its output dropped.
void runCommand(const char* line) {
    CaptureStdout();
    interpretCommand(engine(), line);
    GetCapturedStdout();
}

}  // namespace

// White has no legal move after 1.f3 e5 2.g4 Qh4, but a dropped pawn would block the check.
// The choice returns with the wait as the engine's state; called again it waits on until a
// line has run, and with the pawn in hand it moves.
TEST_F(MoveChoice, WithoutALegalMoveTheChoiceWaitsForALineAsAState) {
    std::string messages;
    setUpBughouse("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR[] w KQkq - 1 3");
    EXPECT_FALSE(isMove(chooseWithMessages(messages)));
    EXPECT_EQ(engine().waiting, Engine::Waiting::PIECE);
    EXPECT_EQ(messages.rfind("tellics ptell sitting (none)", 0), 0u) << messages;
    EXPECT_EQ(messages.substr(messages.find("\n") + 1), "tellics ptell go (I have no legal move)\ntellics ptell dead\n");
    const int64_t nodes = engine().search().nodes;
    EXPECT_FALSE(isMove(chooseWithMessages(messages)));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(engine().search().nodes, nodes);
    EXPECT_TRUE(choiceWaits(engine()));
    // A holding without the pawn: mated, it says so once and waits for the next line.
    runCommand("holding [] [q]");
    EXPECT_FALSE(isMove(chooseWithMessages(messages)));
    EXPECT_EQ(messages, "tellics ptell sitting (I am mated)\ntellics ptell go\n");
    EXPECT_EQ(engine().waiting, Engine::Waiting::PIECE);
    runCommand("holding [P] []");
    const Move out = chooseWithMessages(messages);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(moveText(out).substr(0, 2), "P@");
    EXPECT_EQ(messages, "tellics ptell x\n");
    EXPECT_EQ(engine().waiting, Engine::Waiting::NOTHING);
    EXPECT_FALSE(engine().chooser.choosing);
    endBughouseGame();
}

// White's drops leave Black no defence against mate; without pieces for White from the
// partner's board Black is mated at once and sits, the clocks far ahead. The sitting is the
// engine's state: holdings leave it, the partner's "go" ends it and the move found is played.
TEST_F(MoveChoice, MatedTheChoiceSitsAsAStateUntilThePartnerSaysGo) {
    std::string messages;
    const int defaultStyle = engine().settings.searchStyle;
    engine().settings.searchStyle = STYLE_CLASSIC;
    setUpBughouse("r1bqkbnr/1pppppp1/n3B1Bp/p1N2Q2/8/8/PPPPPPPP/RNBQKBNR[] b KQkq - 0 6");
    runCommand("time 60000");
    runCommand("otim 1000");
    EXPECT_FALSE(isMove(chooseWithMessages(messages)));
    EXPECT_EQ(messages, "tellics ptell sit (I am in trouble)\ntellics ptell sitting (I am mated)\ntellics ptell go\n"
                        "tellics ptell dead\n");
    EXPECT_EQ(engine().waiting, Engine::Waiting::MATED_SITTING);
    const int64_t nodes = engine().search().nodes;
    runCommand("holding [] []");
    EXPECT_FALSE(isMove(chooseWithMessages(messages)));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(engine().search().nodes, nodes);
    EXPECT_EQ(engine().control.sitting, 1);
    runCommand("ptell go");
    const Move out = chooseWithMessages(messages);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(messages, "tellics ptell x\n");
    EXPECT_EQ(engine().waiting, Engine::Waiting::NOTHING);
    EXPECT_EQ(engine().control.sitting, 0);
    engine().settings.searchStyle = defaultStyle;
    engine().game.team = TeamClocks{};
    endBughouseGame();
}

namespace {

// Writes through the engine's output and, at the first look at the input from inside the
// search, brings one line, as the driver's host does when it arrives then.
class LineDuringSearch : public SearchHost {
public:
    explicit LineDuringSearch(const char* line) : line_(line) {}
    void write(const char* text) override { driverHost().write(text); }
    void check() override {
        if (checks_++ > 0) return;
        steerSearch(line_);
        kept_ = true;
    }
    bool runKept() override {
        if (!kept_) return false;
        kept_ = false;
        interpretCommand(line_);
        return true;
    }
    bool poll() override { return false; }
    int checks() const { return checks_; }

private:
    const char* line_;
    bool kept_ = false;
    int checks_ = 0;
};

}  // namespace

TEST_F(MoveChoice, HoldingDuringASearchStartsItAgainWithTheNewHands) {
    setUpBughouse(QUIET);
    engine().settings.maxDepth = 12;  // long enough for the input to be looked at during the search
    LineDuringSearch host("holding [QR] [b]");
    setSearchHost(&host);
    std::string messages;
    Move out = chooseWithMessages(messages);
    setSearchHost(&driverHost());
    EXPECT_GT(host.checks(), 1);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(engine().board.handCount(WHITE, QUEEN), 1);
    // The last search started from the new hands, with a pawn and a knight assumed for the
    // opponent, and its board's key is the key of those hands.
    const Board& searched = engine().search().board;
    EXPECT_EQ(searched.handCount(WHITE, QUEEN), 1);
    EXPECT_EQ(searched.handCount(WHITE, ROOK), 1);
    EXPECT_EQ(searched.handCount(BLACK, BISHOP), 1);
    EXPECT_EQ(searched.handCount(BLACK, PAWN), 1);
    EXPECT_EQ(searched.handCount(BLACK, KNIGHT), 1);
    EXPECT_EQ(searched.hashKey, searched.positionKey());
    endBughouseGame();
}

namespace {

// Brings its lines one at a time, each at the third look at the input after the one before
// has run, as a partner's board and the partner would while the engine sits.
class LinesWhileSitting : public SearchHost {
public:
    explicit LinesWhileSitting(std::vector<const char*> lines) : lines_(std::move(lines)) {}
    void write(const char* text) override { driverHost().write(text); }
    void check() override {
        if (kept_ || next_ == lines_.size() || ++sinceRun_ < 3) return;
        steerSearch(lines_[next_]);
        kept_ = true;
    }
    bool runKept() override {
        if (!kept_) return false;
        kept_ = false;
        sinceRun_ = 0;
        interpretCommand(lines_[next_++]);
        return true;
    }
    bool poll() override { return false; }
    size_t linesRun() const { return next_; }

private:
    std::vector<const char*> lines_;
    size_t next_ = 0;
    int sinceRun_ = 0;
    bool kept_ = false;
};

}  // namespace

TEST_F(MoveChoice, SittingWithHelpersWaitsForThePieceAndTheGoThenMovesAndLeavesNoThread) {
    setUpBughouse(LOST_TO_A_KNIGHT);
    engine().search().endHelpers();
    const int before = threadCount();
    engine().settings.searchThreads = 4;
    // Told to sit: the search goes on past its depth and its mate score until the partner's
    // knight arrives and the partner says go.
    engine().control.sitting = 1;
    LinesWhileSitting host({"holding [] [n]", "ptell go"});
    setSearchHost(&host);
    std::string messages;
    Move out = chooseWithMessages(messages);
    setSearchHost(&driverHost());
    // Both lines came while a search ran: the depth and the mate did not end it.
    EXPECT_EQ(host.linesRun(), 2u);
    EXPECT_EQ(engine().board.handCount(BLACK, KNIGHT), 1);
    EXPECT_TRUE(isLegalMove(engine().board, out));
    EXPECT_EQ(engine().control.sitting, 0);
    // The helpers stopped with the search and wait parked; ending them leaves no thread.
    const int64_t all = engine().search().total(&Search::nodes);
    EXPECT_GT(all, engine().search().nodes);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine().search().total(&Search::nodes), all);
    EXPECT_EQ(threadCountSettledAt(before + 3), before + 3);
    engine().search().endHelpers();
    EXPECT_EQ(threadCountSettledAt(before), before);
    engine().settings.searchThreads = 1;
    endBughouseGame();
}
