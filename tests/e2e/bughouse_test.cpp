// Bughouse play over the pipes: the partner's chat, holdings and the sitting rules.
#include <gtest/gtest.h>

#include <string>

#include "engine.h"

static const std::string WAIT_FOR_PIECE =
    "). Tell me \"sitting\" if no stuff comes for me or \"go\" to make one move .\n";

TEST(Bughouse, PartnerIsGreetedOnceAndToldTheFormula) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const std::string greeting =
        "tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the commands I understand "
        "and please visit https://";
    std::string first = engine.reply("partner alice");
    EXPECT_EQ(first.rfind(greeting, 0), 0u) << first;
    EXPECT_EQ(first.substr(first.find('\n')), "\ntellics set formula f4 && f1 \ntellics unseek\n");
    EXPECT_EQ(engine.reply("partner alice"), "");
    EXPECT_EQ(engine.reply("partner bob"), first);
    EXPECT_EQ(engine.reply("partner"), "tellics set formula f4 && f2\n");
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
}

TEST(Bughouse, PartnerCommandsAndHelp) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const struct {
        const char* line;
        const char* reply;
    } steps[] = {
        {"ptell help", "tellics ptell I understand the following commands:  sitting/frozen, sit, go/move, flag "
                       "and abort. Also If you tell me a move then I'll play it. Tell me help <the command> "
                       "for help on that command.\n"},
        {"ptell HELP sit", "tellics ptell sit means to sit, go means to stop sitting. \n"},
        {"ptell help frozen", "tellics ptell if you tell me that you are sitting I know that no stuff comes for "
                              "me or my opponent. \n"},
        {"ptell help flag", "tellics ptell Use flag to tell me to flag my opponent (I usally have autoflag on, "
                            "but sometimes I forget).\n"},
        {"ptell help abort", "tellics ptell Use abort to make me offer or accept an abort request\n"},
        {"ptell help castle", "tellics ptell Sorry I don't have help on castle\n"},
        {"ptell Hi!", "tellics ptell hi!\n"},
        {"ptell flag", "tellics flag\n"},
        {"ptell abort", "tellics abort\n"},
        {"ptell sit", "tellics ptell sitting\n"},
        {"ptell go", ""},
        {"ptell where are you", "tellics ptell Sorry , I didn't understand where are\n"},
        {"ptell Sorry, I was away", ""},
        {"ptell OK, fine", ""},
        {"tellics seek 5 0", "\ntellics seek\n"},
    };
    for (const auto& s : steps) EXPECT_EQ(engine.reply(s.line), s.reply) << s.line;
    // In a running crazyhouse game there is no partner to obey; help is still given.
    engine.reply("easy");
    engine.reply("reset");
    engine.reply("force");
    for (const char* line : {"ptell sit", "ptell flag", "ptell abort", "ptell hi", "ptell e2e4", "ptell what"})
        EXPECT_EQ(engine.reply(line), "") << line;
    EXPECT_EQ(engine.reply("ptell help abort"), "tellics ptell Use abort to make me offer or accept an abort request\n");
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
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
    const struct {
        const char* line;
        const char* reply;
    } steps[] = {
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
    for (const auto& s : steps) EXPECT_EQ(engine.reply(s.line), s.reply) << s.line;
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
}

// White is checked by the queen on h4 after 1.f3 e5 2.g4 Qh4: no move helps, but a pawn
// dropped on f2 or g3 would block the check.
TEST(Bughouse, SitsWithoutALegalMoveUntilAHoldingBringsThePiece) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    for (const char* line : {"variant bughouse", "force", "sd 4", "f2f3", "e7e5", "g2g4", "d8h4"})
        engine.reply(line);
    engine.send("go\n");
    std::string before = engine.expect("tellics ptell sitting (none" + WAIT_FOR_PIECE);
    EXPECT_NE(before.find("  0 -32000       0        0  #-0   \n"), std::string::npos) << before;
    // It searches again after each input line, but announces only once.
    std::string waiting = engine.reply("holding [] [q]");
    EXPECT_EQ(waiting.find("tellics ptell"), std::string::npos) << waiting;
    EXPECT_EQ(waiting.find("move "), std::string::npos) << waiting;
    engine.send("holding [P] []\n");
    std::string found = engine.expect("\nmove P@");
    EXPECT_NE(found.find("Found move: P@"), std::string::npos) << found;
    EXPECT_EQ(found.find("tellics ptell"), std::string::npos) << found;
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
}

// White's drops leave Black no defence against mate; without pieces from the partner's board
// for White it is mated at once, so it sits until its partner says go.
TEST(Bughouse, MatedItSitsUntilThePartnerSaysGo) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    engine.reply("variant bughouse");
    for (const char* line : {"force", "sd 5", "holding [Q] []", "Q@f5", "a7a5", "holding [N] []", "N@c5", "h7h6",
                             "holding [B] []", "B@g6", "b8a6", "holding [B] []", "B@e6"})
        EXPECT_EQ(engine.reply(line), "") << line;
    engine.send("go\n");
    std::string search = engine.expect("tellics ptell sit (I am in trouble)\n");
    EXPECT_EQ(search.find("move "), std::string::npos) << search;
    search = engine.expect("tellics ptell sitting (I am mated)\ntellics ptell go\n");
    EXPECT_EQ(search.find("tellics"), std::string::npos) << search;
    // Holdings and other lines do not end the sitting.
    std::string sitting = engine.reply("holding [] []") + engine.pending(300);
    EXPECT_EQ(sitting, "");
    engine.send("ptell go\n");
    engine.expect("move ");
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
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
    engine.send("quit\n");
    EXPECT_EQ(engine.wait(), 0);
}
