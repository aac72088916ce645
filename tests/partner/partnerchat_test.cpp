/*
 * Feeds words from the bughouse partner straight to handlePartnerCommand and checks its result,
 * the text it prints and the engine state it leaves. In bughouse, requests such as "sit" or a move
 * give 0, greetings, clock reports and help give 1, and unknown words give -1. Tests that change
 * flags call clearFlags before each case, because the flags live in the shared engine and would
 * carry over. Reading capture.text() also empties it, so a read sees only what was printed since
 * the last one.
 */
#include <string>

#include "board/game.h"
#include "driver/driver_support.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "partner/partnerchat.h"
#include "search/teamclocks.h"

class PartnerChatTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        run("variant bughouse");
        capture.text();
        clearFlags();
    }
    // Leaves the engine's colour alone, so tests that set a colour go back to BLACK themselves.
    void clearFlags() {
        engine().control.sitting = engine().chooser.sittingAnnounced = engine().control.partnerSitting = engine().control.partnerSaidGo = 0;
        engine().control.stopSearch = engine().chooser.moveNow = 0;
        engine().chooser.partnerMove = NO_MOVE;
        engine().game.team = TeamClocks{};
    }
};

// Topics match whatever their capitals, and several words share one answer, as "Frozen" and
// "sitting" do. An unknown topic is no failure: it still returns 1 and is echoed in the apology.
TEST_F(PartnerChatTest, HelpTopics) {
    // The intro's ending depends on the build: with an empty address it closes with a full stop,
    // otherwise the address comes last with none after it.
    const std::string web = QUILLBRAE_WEB_ADDRESS;
    const std::string castle = std::string(500, 'c');
    const struct {
        std::string topic;
        std::string reply;
    } cases[] = {
        {"intro", "tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the commands I "
                  "understand" + (web.empty() ? "." : " and please visit " + web) + "\n"},
        {"Frozen", "tellics ptell if you tell me that you are sitting I know that no stuff comes for me or my "
                   "opponent. \n"},
        {"sitting", "tellics ptell if you tell me that you are sitting I know that no stuff comes for me or my "
                    "opponent. \n"},
        {"GO", "tellics ptell sit means to sit, go means to stop sitting. \n"},
        {"sit", "tellics ptell sit means to sit, go means to stop sitting. \n"},
        {"flag", "tellics ptell Use flag to tell me to flag my opponent (I usally have autoflag on, but "
                 "sometimes I forget).\n"},
        {"abort", "tellics ptell Use abort to make me offer or accept an abort request\n"},
        {"OTIM", "tellics ptell time and otim with your clock and your opponent's in centiseconds let me "
                 "consider the time on your board. \n"},
        {"dead", "tellics ptell fast or dead make me play fast, slow or x at normal speed again. \n"},
        {"move", "tellics ptell move makes me move at once; move and a move make me play that move. \n"},
        {"Cancel", "tellics ptell cancel ends my sitting and forgets that you sit. \n"},
        {"", "tellics ptell I understand the following commands:  sitting/frozen, sit, go, move (now), "
             "move <a move>, cancel, fast/dead, slow/x, time, otim, flag and abort. Also If you tell me a "
             "move then I'll play it. Tell me help <the command> for help on that command.\n"},
        {"castle", "tellics ptell Sorry I don't have help on castle\n"},
        {castle, "tellics ptell Sorry I don't have help on " + castle + "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handlePartnerCommand(engine(), "HeLp", c.topic.c_str()), 1) << c.topic;
        EXPECT_EQ(capture.text(), c.reply) << c.topic;
    }
}

// "go" and "cancel" both end the engine's sitting, but "go" also sets partnerSaidGo and
// stopSearch, while "cancel" clears partnerSitting and leaves stopSearch at 0. "Sitting" swaps the
// roles: {1, 0} becomes {0, 1}.
TEST_F(PartnerChatTest, CommandsSteerTheSittingFlags) {
    // Flags: sitting (with its announcement), partnerSitting, partnerSaidGo, stopSearch.
    struct Flags {
        int sitting, partnerSitting, saidGo, stop;
    };
    const struct {
        const char* word;
        Flags before;
        int result;
        const char* reply;
        Flags after;
    } cases[] = {
        {"sit", {0, 0, 0, 0}, 0, "tellics ptell sitting\n", {1, 0, 0, 0}},
        {"Sitting", {1, 0, 0, 0}, 0, "", {0, 1, 0, 0}},
        {"FROZEN", {1, 0, 0, 0}, 0, "", {0, 1, 0, 0}},
        {"go", {1, 0, 0, 0}, 0, "", {0, 0, 1, 1}},
        {"cancel", {1, 1, 0, 0}, 0, "", {0, 0, 0, 0}},
        {"flag", {1, 1, 0, 0}, 0, "tellics flag\n", {1, 1, 0, 0}},
        {"abort", {1, 1, 0, 0}, 0, "tellics abort\n", {1, 1, 0, 0}},
        {"hi", {1, 1, 0, 0}, 1, "tellics ptell hi!\n", {1, 1, 0, 0}},
        {"Hello", {0, 0, 0, 0}, 1, "tellics ptell hi!\n", {0, 0, 0, 0}},
        {"hiya", {0, 0, 0, 0}, 1, "tellics ptell hi!\n", {0, 0, 0, 0}},
        // The greeting and the answer of another engine like this one.
        {"HI!", {0, 0, 0, 0}, 1, "", {0, 0, 0, 0}},
        {"Hi.", {0, 0, 0, 0}, 1, "", {0, 0, 0, 0}},
        {"sits", {1, 1, 0, 0}, -1, "", {1, 1, 0, 0}},
        {"", {1, 1, 0, 0}, -1, "", {1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        clearFlags();
        engine().control.sitting = engine().chooser.sittingAnnounced = c.before.sitting;
        // Just the two sitting flags are taken from before; saidGo and stop start at 0 from
        // clearFlags, which is why the rows have 0 for them there.
        engine().control.partnerSitting = c.before.partnerSitting;
        EXPECT_EQ(handlePartnerCommand(engine(), c.word, "x"), c.result) << c.word;
        EXPECT_EQ(capture.text(), c.reply) << c.word;
        EXPECT_EQ(engine().control.sitting, c.after.sitting) << c.word;
        // The announcement stands only if the engine was sitting before and still is: "flag" gives
        // 1 && 1, while a fresh "sit" gives 1 && 0, so sittingAnnounced is still 0 despite the
        // reply.
        EXPECT_EQ(engine().chooser.sittingAnnounced, c.after.sitting && c.before.sitting) << c.word;
        EXPECT_EQ(engine().control.partnerSitting, c.after.partnerSitting) << c.word;
        EXPECT_EQ(engine().control.partnerSaidGo, c.after.saidGo) << c.word;
        EXPECT_EQ(engine().control.stopSearch, c.after.stop) << c.word;
        EXPECT_EQ(engine().chooser.moveNow, 0) << c.word;
    }
}

TEST_F(PartnerChatTest, MoveWordsEndTheWaitUnchecked) {
    engine().game.setComputerColor(WHITE);
    // A legal move, and a coordinate word that is no legal move, are both taken.
    for (const char* word : {"e2e4", "e2e5", "Nf3"}) {
        clearFlags();
        engine().control.sitting = engine().chooser.sittingAnnounced = 1;
        EXPECT_EQ(handlePartnerCommand(engine(), word, ""), 0) << word;
        // The handler stores the parsed word without testing it, which is why its reply says "if
        // it is legal".
        EXPECT_EQ(engine().chooser.partnerMove, parse(word)) << word;
        EXPECT_EQ(engine().chooser.moveNow, 1) << word;
        EXPECT_EQ(engine().control.stopSearch, 1) << word;
        EXPECT_EQ(engine().control.sitting + engine().chooser.sittingAnnounced, 0) << word;
        EXPECT_EQ(capture.text(), "tellics ptell OK, I play " + std::string(word) + " if it is legal.\n");
    }
    engine().game.setComputerColor(BLACK);
}

// Requests to play fast, slow or a given move are answered, so that the partner knows they
// were heard; a move told on the opponent's turn is not kept, and the partner is told so.
TEST_F(PartnerChatTest, RequestsToPlayAreAcknowledged) {
    // normal is also compared below to pick the starting speed: "slow" and "x" begin with hurry
    // and partnerStuck true and must clear both, the other cases begin with both false.
    const std::string fast = "tellics ptell OK, I play fast.\n", normal = "tellics ptell OK, I play at my normal speed.\n";
    const struct {
        const char* word1;
        const char* word2;
        int engineColor;
        std::string reply;
        bool hurry;
        bool stuck;  // the partner waits for a piece
    } cases[] = {
        {"fast", "", BLACK, fast, true, false},
        {"DEAD", "", BLACK, fast, true, true},
        {"slow", "", BLACK, normal, false, false},
        {"x", "", BLACK, normal, false, false},
        {"move", "Nf3", WHITE, "tellics ptell OK, I play Nf3 if it is legal.\n", false, false},
        {"e2e4", "", BLACK, "tellics ptell Sorry, it is not my move: tell me e2e4 again when it is.\n", false, false},
    };
    for (const auto& c : cases) {
        clearFlags();
        // Each request to change speed comes at the other speed.
        engine().game.team.hurry = engine().game.team.partnerStuck = c.reply == normal;
        // White is to move, so BLACK makes it the opponent's turn: speed words still work then,
        // but "e2e4" is refused.
        engine().game.setComputerColor(c.engineColor);
        // A refused move also gives 0, so the result does not tell whether the move was kept.
        EXPECT_EQ(handlePartnerCommand(engine(), c.word1, c.word2), 0) << c.word1;
        EXPECT_EQ(capture.text(), c.reply) << c.word1;
        EXPECT_EQ(engine().game.team.hurry, c.hurry) << c.word1;
        EXPECT_EQ(engine().game.team.partnerStuck, c.stuck) << c.word1;
    }
    engine().game.setComputerColor(BLACK);
}

// What another engine tells its partner: clock reports, what it does.
// None is answered, and each changes only its own part of the state.
TEST_F(PartnerChatTest, OtherEnginesWordsAreTakenSilently) {
    // Clock reports come in centiseconds and are kept in milliseconds, so "1234" becomes 12340 and
    // "99" becomes 990. Text that is no number and a negative number both become -1, and the other
    // clock stays as it was.
    struct State {
        int partnerMs, partnerOpponentMs;
        bool hurry;
        int partnerSitting, moveNow;
    };
    // Two different non-zero clocks, so that a report written to the wrong one, or a clock wiped
    // by an unrelated word, shows up.
    const State start = {500, 700, false, 0, 0};
    const struct {
        const char* word1;
        const char* word2;
        int result;
        State after;
    } cases[] = {
        {"time", "1234", 1, {12340, 700, false, 0, 0}},
        {"otim", "99", 1, {500, 990, false, 0, 0}},
        {"TIME", "soon", 1, {-1, 700, false, 0, 0}},
        {"otim", "-5", 1, {500, -1, false, 0, 0}},
        {"I", "sit,", 1, {500, 700, false, 1, 0}},
        {"I", "play", 1, {500, 700, false, 0, 0}},
        {"partner", "Fairy-Stockfish", 1, {500, 700, false, 0, 0}},
        {"move", "", 0, {500, 700, false, 0, 1}},
    };
    for (const auto& c : cases) {
        clearFlags();
        engine().game.team = {start.partnerMs, start.partnerOpponentMs, start.hurry};
        EXPECT_EQ(handlePartnerCommand(engine(), c.word1, c.word2), c.result) << c.word1 << " " << c.word2;
        EXPECT_EQ(capture.text(), "") << c.word1;
        const State now = {engine().game.team.partnerMs, engine().game.team.partnerOpponentMs, engine().game.team.hurry, engine().control.partnerSitting,
                           engine().chooser.moveNow};
        EXPECT_EQ(now.partnerMs, c.after.partnerMs) << c.word1 << " " << c.word2;
        EXPECT_EQ(now.partnerOpponentMs, c.after.partnerOpponentMs) << c.word1 << " " << c.word2;
        EXPECT_EQ(now.hurry, c.after.hurry) << c.word1;
        EXPECT_EQ(now.partnerSitting, c.after.partnerSitting) << c.word1 << " " << c.word2;
        EXPECT_EQ(now.moveNow, c.after.moveNow) << c.word1;
        EXPECT_EQ(engine().control.partnerSaidGo + engine().control.sitting, 0) << c.word1;
        // A bare "move" sets moveNow but names no move, so the choice remains the engine's.
        EXPECT_EQ(engine().chooser.partnerMove, NO_MOVE) << c.word1;
    }
    // "move" with a move is that move, as a move word alone is.
    clearFlags();
    EXPECT_EQ(handlePartnerCommand(engine(), "move", "e2e4"), 0);
    EXPECT_EQ(engine().chooser.partnerMove, parse("e2e4"));
}

// Words obeyed in bughouse are swallowed here: they give 1, print nothing and leave the flags at
// 0, so partner talk does not disturb a game that has no partner.
TEST_F(PartnerChatTest, RunningCrazyhouseGameTakesOnlyHelp) {
    run("reset");
    capture.text();
    clearFlags();
    for (const char* word : {"sit", "go", "flag", "abort", "e2e4", "hi", "nonsense"}) {
        EXPECT_EQ(handlePartnerCommand(engine(), word, ""), 1) << word;
        EXPECT_EQ(engine().control.sitting + engine().control.partnerSaidGo + engine().chooser.moveNow, 0) << word;
    }
    // One read after the loop covers all seven words, since nothing empties the capture in
    // between.
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(handlePartnerCommand(engine(), "help", "abort"), 1);
    EXPECT_EQ(capture.text(), "tellics ptell Use abort to make me offer or accept an abort request\n");
    // Once the game is over the partner is obeyed again.
    run("result 1-0");
    capture.text();
    // No variant command has run since the loop, so it is the end of the game that turns the
    // result for "flag" from 1 to 0.
    EXPECT_EQ(handlePartnerCommand(engine(), "flag", ""), 0);
    EXPECT_EQ(capture.text(), "tellics flag\n");
}
