// Bughouse play over the pipes: the partner's chat, holdings and the sitting rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"

static const std::string WAIT_FOR_PIECE =
    "). Tell me \"sitting\" if no stuff comes for me or \"go\" to make one move .\n";

TEST(Bughouse, PartnerIsGreetedOnceAndToldTheFormula) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    std::string first = engine.reply("partner alice");
    EXPECT_EQ(first, partnerGreeting() + "tellics set formula f4 && f1 \ntellics unseek\n");
    EXPECT_EQ(engine.reply("partner alice"), "");
    EXPECT_EQ(engine.reply("partner bob"), first);
    EXPECT_EQ(engine.reply("partner"), "tellics set formula f4 && f2\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Bughouse, PartnerCommandsAndHelp) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const ReplyStep steps[] = {
        {"ptell help", "tellics ptell I understand the following commands:  sitting/frozen, sit, go, move (now), "
                       "move <a move>, cancel, fast/dead, slow/x, time, otim, flag and abort. Also If you tell me "
                       "a move then I'll play it. Tell me help <the command> for help on that command.\n"},
        {"ptell help cancel", "tellics ptell cancel ends my sitting and forgets that you sit. \n"},
        {"ptell fast", "tellics ptell OK, I play fast.\n"},
        {"ptell slow", "tellics ptell OK, I play at my normal speed.\n"},
        // Not on move (the engine plays Black before a game starts): the move is not kept.
        {"ptell e2e4", "tellics ptell Sorry, it is not my move: tell me e2e4 again when it is.\n"},
        {"ptell HELP sit", "tellics ptell sit means to sit, go means to stop sitting. \n"},
        {"ptell help frozen", "tellics ptell if you tell me that you are sitting I know that no stuff comes for "
                              "me or my opponent. \n"},
        {"ptell help flag", "tellics ptell Use flag to tell me to flag my opponent (I usally have autoflag on, "
                            "but sometimes I forget).\n"},
        {"ptell help abort", "tellics ptell Use abort to make me offer or accept an abort request\n"},
        {"ptell help castle", "tellics ptell Sorry I don't have help on castle\n"},
        {"ptell Hello", "tellics ptell hi!\n"},
        {"ptell flag", "tellics flag\n"},
        {"ptell abort", "tellics abort\n"},
        {"ptell sit", "tellics ptell sitting\n"},
        {"ptell go", ""},
        {"ptell where are you", "tellics ptell Sorry , I didn't understand where are\n"},
        {"ptell Sorry, I was away", ""},
        {"ptell OK, fine", ""},
        {"tellics seek 5 0", "\ntellics seek\n"},
    };
    expectReplies(engine, steps);
    // In a running crazyhouse game there is no partner to obey; help is still given.
    engine.reply("easy");
    engine.reply("reset");
    engine.reply("force");
    for (const char* line : {"ptell sit", "ptell flag", "ptell abort", "ptell hi", "ptell e2e4", "ptell what"})
        EXPECT_EQ(engine.reply(line), "") << line;
    EXPECT_EQ(engine.reply("ptell help abort"), "tellics ptell Use abort to make me offer or accept an abort request\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Bughouse, HoldingSetsTheHandsUnlessMalformed) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    // Crazyhouse keeps its hands from the captures.
    engine.reply("reset");
    engine.reply("force");
    engine.reply("holding [N] []");
    EXPECT_EQ(engine.reply("N@f3"), "Illegal move: N@f3\n");
    engine.reply("variant bughouse");
    engine.reply("force");
    const ReplyStep steps[] = {
        {"N@f3", "Illegal move: N@f3\n"},
        {"holding [NK] []", ""},  // a king cannot be in hand
        {"N@f3", "Illegal move: N@f3\n"},
        {"holding [NPPPPPPPPPPPPPPPPP] []", ""},  // seventeen pawns
        {"N@f3", "Illegal move: N@f3\n"},
        {"holding [NP] [b]", ""},
        {"N@f3", ""},
        {"N@f6", "Illegal move: N@f6\n"},
        {"B@f6", ""},
        {"P@e3", ""},
        // The hands are now empty again.
        {"B@b6", "Illegal move: B@b6\n"},
        {"holding [] [p]", ""},
        {"P@b6", ""},
    };
    expectReplies(engine, steps);
    EXPECT_EQ(engine.quit(), 0);
}

// The lines for the server in text, without the clock reports.
static std::string messagesWithoutClocks(const std::string& text) {
    std::string messages;
    for (size_t at = text.find("tellics"); at != std::string::npos; at = text.find("tellics", at + 1)) {
        std::string line = text.substr(at, text.find('\n', at) - at) + "\n";
        if (line.rfind("tellics ptell time ", 0) != 0 && line.rfind("tellics ptell otim ", 0) != 0) messages += line;
    }
    return messages;
}

// White is checked by the queen on h4 after 1.f3 e5 2.g4 Qh4: no move helps, but a pawn
// dropped on f2 or g3 would block the check.
TEST(Bughouse, SitsWithoutALegalMoveUntilAHoldingBringsThePiece) {
    const std::string mated = "tellics ptell sitting (I am mated)\ntellics ptell go\n";
    // Holdings that bring nothing for White before the pawn arrives.
    const std::vector<std::vector<const char*>> waits = {{}, {"holding [] [q]", "holding [] [qr]"}};
    for (const auto& nothing : waits) {
        TempDir dir;
        Engine engine(dir);
        engine.reply("");
        for (const char* line : {"variant bughouse", "force", "sd 4", "f2f3", "e7e5", "g2g4", "d8h4"})
            engine.reply(line);
        engine.send("go\n");
        std::string before = engine.expect("tellics ptell sitting (none" + WAIT_FOR_PIECE +
                                           "tellics ptell go (I have no legal move)\ntellics ptell dead\n");
        EXPECT_NE(before.find("  0 -32000       0        0  #-0   \n"), std::string::npos) << before;
        // The partner is told not to sit for it but to hurry ("dead"). Still without a legal
        // move after the wait, it is mated: it says so, once.
        for (const char* line : nothing) engine.send(std::string(line) + "\n");
        if (!nothing.empty()) {
            std::string sat = engine.expect(mated);
            EXPECT_EQ(messagesWithoutClocks(sat), "") << sat;
            EXPECT_EQ(sat.find("move "), std::string::npos) << sat;
        }
        engine.send("holding [P] []\n");
        // Moving again, it takes the "dead" back.
        std::string found = engine.expect("\nmove P@");
        EXPECT_NE(found.find("Found move: P@"), std::string::npos) << found;
        EXPECT_EQ(messagesWithoutClocks(found), "tellics ptell x\n") << found;
        EXPECT_EQ(engine.quit(), 0);
    }
}

// White's drops leave Black no defence against mate; without pieces from the partner's board
// for White it is mated at once. The engine plays Black, its clock set by "time" and "otim".
// The sitting follows the clocks; the search that finds the mate is the classic one's, whose
// five iterations see it on any machine (the modern style's sitting has its unit test).
static void setUpMatedBlack(Engine& engine, const char* clocks) {
    engine.reply("");
    engine.reply("variant bughouse");
    for (const char* line : {"force", "style classic", "sd 5", "holding [Q] []", "Q@f5", "a7a5", "holding [N] []", "N@c5", "h7h6",
                             "holding [B] []", "B@g6", "b8a6", "holding [B] []", "B@e6"})
        EXPECT_EQ(engine.reply(line), "") << line;
    engine.send(clocks);
    engine.send("go\n");
    std::string search = engine.expect("tellics ptell sit (I am in trouble)\n", 60000);
    EXPECT_EQ(search.find("move "), std::string::npos) << search;
}

TEST(Bughouse, MatedItSitsUntilThePartnerSaysGo) {
    TempDir dir;
    Engine engine(dir);
    // A long clock lets the depth limit, not the time, end each search however loaded the machine.
    setUpMatedBlack(engine, "time 60000\notim 1000\n");
    // The partner hears the clocks (in centiseconds) when asked to sit and when the engine sits.
    engine.expect("tellics ptell time ");
    EXPECT_GT(std::stoi(engine.expect("\n")), 30000);
    engine.expect("tellics ptell otim 1000\n");
    std::string search =
        engine.expect("tellics ptell sitting (I am mated)\ntellics ptell go\ntellics ptell dead\ntellics ptell time ", 60000);
    EXPECT_EQ(search.find("tellics"), std::string::npos) << search;
    EXPECT_GT(std::stoi(engine.expect("\n")), 30000);
    engine.expect("tellics ptell otim 1000\n");
    // Holdings and the partner's clock reports, however many, neither end the sitting nor
    // get a reply.
    std::string reports;
    for (int cs = 6000; cs > 5000; cs -= 10) reports += "ptell time " + std::to_string(cs) + "\nptell otim 4000\n";
    std::string sitting = engine.reply("holding [] []") + engine.reply(reports) + engine.pending(300);
    EXPECT_EQ(sitting, "");
    engine.send("ptell go\n");
    std::string moved = engine.expect("move ");
    EXPECT_EQ(messagesWithoutClocks(moved), "tellics ptell x\n") << moved;
    EXPECT_EQ(engine.quit(), 0);
}

// Sitting lasts while the engine's clock is 2 s ahead of its opponent's and above 5 s.
TEST(Bughouse, MatedSittingEndsWhenTheClocksSaySo) {
    const std::string sits = "tellics ptell sitting (I am mated)\ntellics ptell go\ntellics ptell dead\n";
    const struct {
        const char* clocks;
        std::string moved;  // the messages after "sit (I am in trouble)" up to the move
    } cases[] = {
        // Ahead by 4 s: sits two seconds.
        {"time 1000\notim 600\n", sits + "tellics ptell go (I am no longer ahead on time)\ntellics ptell x\n"},
        // Far ahead but close to the floor: sits until 5 s are left.
        {"time 700\notim 100\n", sits + "tellics ptell go (my time is running out)\ntellics ptell x\n"},
        // Not ahead, or below the floor: it does not sit at all.
        {"time 3000\notim 3000\n", ""},
        {"time 400\notim 100\n", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Engine engine(dir);
        setUpMatedBlack(engine, c.clocks);
        EXPECT_EQ(messagesWithoutClocks(engine.expect("\nmove ")), c.moved) << c.clocks;
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Told to sit, the engine searches on; a move from the partner ends that and is played when
// it is legal, the engine's own choice otherwise. Sitting on request also ends when the clocks
// say so.
TEST(Bughouse, SittingOnRequestEndsWithThePartnersMoveOrTheClocks) {
    const struct {
        const char* clocks;
        const char* tell;  // the partner's message once the engine sits, if any
        const char* played;  // the move expected, or nullptr for any but the one told
        const char* told;  // what the engine tells the partner: the move's acknowledgement or "go"
    } cases[] = {
        // Far ahead on time, so that only the partner's message ends the sitting, however
        // late a loaded machine delivers it.
        {"time 6000\notim 1000\n", "ptell a2a3", "a2a3", "tellics ptell OK, I play a2a3 if it is legal.\n"},
        {"time 6000\notim 1000\n", "ptell g1h3", "g1h3", "tellics ptell OK, I play g1h3 if it is legal.\n"},
        {"time 6000\notim 1000\n", "ptell a2a5", nullptr, "tellics ptell OK, I play a2a5 if it is legal.\n"},
        {"time 700\notim 100\n", nullptr, nullptr, "tellics ptell go (my time is running out)\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Engine engine(dir);
        engine.reply("");
        engine.reply("variant bughouse");
        engine.reply("force");
        EXPECT_EQ(engine.reply("ptell sit"), "tellics ptell sitting\n");
        engine.send(c.clocks);
        engine.send("go\n");
        if (c.tell) {
            // Deep enough to be sure it is still sitting when the move comes.
            engine.pending(500);
            engine.send(std::string(c.tell) + "\n");
        }
        std::string search = engine.expect("\nmove ");
        std::string move = engine.expect("\n");
        EXPECT_EQ(messagesWithoutClocks(search), c.told) << c.clocks;
        if (c.played)
            EXPECT_EQ(move, c.played);
        else
            EXPECT_NE(move, "a2a5");
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Sitting on the partner's request, far ahead on time, the engine still leaves an analysis at
// "exit" or "force": the ping after it is answered.
TEST(Bughouse, ExitAndForceEndAnAnalysisWhileSitting) {
    for (const char* leave : {"exit", "force"}) {
        TempDir dir;
        Engine engine(dir);
        engine.send("xboard\nprotover 2\n");
        engine.expect("feature done=1\n");
        for (const char* line : {"variant bughouse", "force", "time 6000", "otim 1000"}) engine.reply(line);
        EXPECT_EQ(engine.reply("ptell sit"), "tellics ptell sitting\n");
        engine.send("analyze\n");
        engine.pending(300);
        engine.send(std::string(leave) + "\nping 1\n");
        engine.expect("pong 1\n", 5000);
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Told to sit on its move when the clocks already forbid it (not 2 s ahead), the engine says
// only why it goes on, not "sitting" and the reason a moment later.
TEST(Bughouse, ASitRequestTheClocksRefuseGetsOnlyTheReason) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.reply("variant bughouse");
    engine.reply("force");
    // Long and equal clocks: the search is still running when the request comes.
    engine.send("time 30000\notim 30000\ngo\n");
    engine.pending(500);
    engine.send("ptell sit\n");
    EXPECT_EQ(messagesWithoutClocks(engine.expect("\nmove ", 60000)), "tellics ptell go (I am no longer ahead on time)\n");
    EXPECT_EQ(engine.quit(), 0);
}

// Two of our engines as partners: each greets the other, each understands the other's greeting
// and acknowledgements, and neither answers "Sorry, I didn't understand".
TEST(Bughouse, TwoEnginesAsPartnersUnderstandEachOther) {
    TempDir dirA, dirB;
    Engine a(dirA), b(dirB);
    a.reply("");
    b.reply("");
    // What one engine tells its partner, as the server hands it to the other; the replies.
    auto relay = [](const std::string& told, Engine& to) {
        std::string replies;
        for (size_t at = told.find("tellics ptell "); at != std::string::npos; at = told.find("tellics ptell ", at + 1))
            replies += to.reply("ptell " + told.substr(at + 14, told.find('\n', at) - at - 14));
        return replies;
    };
    const std::string greetingOfA = a.reply("partner bob"), greetingOfB = b.reply("partner alice");
    EXPECT_EQ(relay(greetingOfA, b), "");
    EXPECT_EQ(relay(greetingOfB, a), "");
    for (const char* request : {"ptell fast", "ptell slow", "ptell dead", "ptell x", "ptell e2e4", "ptell sit", "ptell hi"})
        EXPECT_EQ(relay(b.reply(request), a), "") << request;
    EXPECT_EQ(a.quit(), 0);
    EXPECT_EQ(b.quit(), 0);
}

// With a partner, every move is followed by the engine's clock and its opponent's.
TEST(Bughouse, TellsThePartnerItsClocksAfterEachMove) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.reply("variant bughouse");
    engine.reply("partner alice");
    engine.reply("sd 3");
    engine.send("time 6000\notim 5000\ngo\n");
    engine.expect("\nmove ");
    engine.expect("\ntellics ptell time ");
    const int own = std::stoi(engine.expect("\n"));
    EXPECT_GT(own, 5000);
    EXPECT_LE(own, 6000);
    engine.expect("tellics ptell otim 5000\n");
    EXPECT_EQ(engine.quit(), 0);
}

TEST(Bughouse, AsksThePartnerToSitWhenTheOpponentTakesLong) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    // The engine plays Black; White's clock runs from the start of the game.
    engine.reply("variant bughouse");
    std::string waited = engine.expect("tellics ptell sit (my opponent is waiting for something)\n", 15000);
    EXPECT_EQ(waited, "");
    // Once only.
    EXPECT_EQ(engine.pending(300), "");
    EXPECT_EQ(engine.quit(), 0);
}
