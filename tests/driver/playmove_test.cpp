/*
 * Plays moves through playMove() and checks its return value (0 for a move played, -1 for one
 * refused), the text it writes and the state it leaves behind: board, game flags, table generation
 * and promoted pieces. The fixture helper plays a whole line of moves and hands back only the last
 * one's output. The final test needs no engine and checks how giveMove() writes a move word.
 */
#include <vector>

#include "driver/playmove.h"
#include "driver_support.h"
#include "engine/engine.h"
#include "search/transtable.h"

class PlayMoveTest : public DriverTest {
protected:
    // Plays each move but the last unsent, the last one sent; returns what the last wrote.
    std::string playGame(const std::vector<const char*>& moves) {
        // The list must not be empty, since back() is read below. EXPECT is used because gtest's
        // ASSERT macros need a function that returns void.
        for (size_t i = 0; i + 1 < moves.size(); i++)
            EXPECT_EQ(playMove(engine(), parse(moves[i]), 0), 0) << moves[i];
        // Reading the captured text also empties it, so the earlier moves leave nothing in the
        // result.
        capture.text();
        EXPECT_EQ(playMove(engine(), parse(moves.back()), 1), 0) << moves.back();
        return capture.text();
    }
};

TEST_F(PlayMoveTest, MateIsReportedAfterTheMoveAndEndsTheGame) {
    const struct {
        bool bughouse;
        std::vector<const char*> moves;
        const char* written;
    } cases[] = {
        {false, {"f2f3", "e7e5", "g2g4", "d8h4"}, "move d8h4\n0-1 {Black Mates}\n"},
        {false, {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
         "move h5f7\n1-0 {White Mates}\n"},
        // In bughouse a piece from the partner may still block the queen's line.
        {true, {"f2f3", "e7e5", "g2g4", "d8h4"}, "move d8h4\n"},
        // A check from the next square cannot be blocked in either variant.
        {true, {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
         "move h5f7\n1-0 {White Mates}\n"},
    };
    // The variant command puts the starting position back, so a case can follow one that ended in
    // mate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.back());
        run(c.bughouse ? "variant bughouse" : "variant crazyhouse");
        std::string written = playGame(c.moves);
        EXPECT_EQ(written, c.written);
        // Only a result line contains a brace. Without one, as after d8h4 in bughouse, the game
        // must still be in progress.
        bool mated = written.find('{') != std::string::npos;
        EXPECT_EQ(engine().modes.gameInProgress, mated ? 0 : 1);
        EXPECT_EQ(engine().modes.forceMode, mated ? 1 : 0);
    }
}

TEST_F(PlayMoveTest, AnalysisNeitherReportsNorEndsAMate) {
    engine().modes.analyzeMode = 1;
    EXPECT_EQ(playGame({"f2f3", "e7e5", "g2g4", "d8h4"}), "move d8h4\n");
    EXPECT_EQ(engine().modes.gameInProgress, 1);
    EXPECT_EQ(engine().modes.forceMode, 0);
}

TEST_F(PlayMoveTest, RefusedMovesLeaveTheBoardAlone) {
    uint64_t key = engine().board.hashKey;
    int generation = engine().tables.trans.generation();
    // In order: a pawn move that is too long, a move of the side not on turn, no move at all, a
    // legal move spoilt by the NO_MOVE bits, and a drop on e4 of a knight not in hand.
    for (Move m : {parse("e2e5"), parse("e7e5"), NO_MOVE, parse("e2e4") | NO_MOVE,
                   makeMoveWord(DROP_FROM, makeSquare(4, 3), KNIGHT)}) {
        EXPECT_EQ(playMove(engine(), m, 1), -1) << std::hex << m;
    }
    // ply() is 1 before the first move, so this means that nothing was played.
    EXPECT_EQ(engine().board.ply(), 1);
    EXPECT_EQ(engine().board.hashKey, key);
    EXPECT_EQ(engine().tables.trans.generation(), generation);
    EXPECT_EQ(capture.text(), "");

    EXPECT_EQ(playMove(engine(), parse("e2e4"), 0), 0);
    // A played move advances the generation by one, modulo 8: after 7 comes 0.
    EXPECT_EQ(engine().tables.trans.generation(), (generation + 1) & 7);
}

TEST_F(PlayMoveTest, HistoryKeepsRoomForASearchAndAFullOneEndsTheGameDrawn) {
    // These four knight moves lead back to the same position, so the game can go on without
    // captures until the history is full.
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    int played = 0;
    while (playMove(engine(), parse(shuffle[played % 4]), 0) == 0) played++;
    EXPECT_GT(played, 1000);
    // The refused move is not counted in played; it only ends the loop.
    EXPECT_EQ(engine().board.ply(), played + 1);
    EXPECT_GE(engine().board.historyRoom(), 48);
    // The move that filled the history said so, once, and ended the game.
    EXPECT_EQ(capture.text(), "1/2-1/2 {Draw by game length}\n");
    EXPECT_EQ(engine().modes.gameInProgress, 0);
    EXPECT_EQ(engine().modes.forceMode, 1);
    // Taking a move back makes room again.
    EXPECT_EQ(engine().board.takeBack(), 0);
    // The move taken back had index played - 1, so that one fits the position again, not the one
    // that was refused.
    EXPECT_EQ(playMove(engine(), parse(shuffle[(played - 1) % 4]), 0), 0);
}

TEST_F(PlayMoveTest, BughouseTracksPromotedPieces) {
    run("variant bughouse");
    position("7k/1P6/8/8/8/8/4r3/K7[N] w - - 0 1");
    const Bitboard b8 = 1ULL << makeSquare(1, 7), b5 = 1ULL << makeSquare(1, 4),
                   e5 = 1ULL << makeSquare(4, 4);
    // The bit follows the promoted queen from b8 to b5 to e5 and is cleared when the rook captures
    // it there; the dropped knight never gets one.
    const struct {
        const char* move;
        Bitboard promoted;
    } steps[] = {
        {"b7b8Q", b8},  {"h8h7", b8},  {"N@c3", b8},  {"h7h6", b8},
        {"b8b5", b5},   {"e2e3", b5},  {"b5e5", e5},  {"e3e5", 0},
    };
    for (const auto& s : steps) {
        ASSERT_EQ(playMove(engine(), parse(s.move), 0), 0) << s.move;
        EXPECT_EQ(engine().board.promotedBB, s.promoted) << s.move;
    }
}

TEST(GiveMove, WordWithoutTextIsReportedAsIllegal) {
    OutputCapture capture;
    giveMove(makeMoveWord(makeSquare(4, 1), makeSquare(4, 3), PAWN));
    giveMove(makeMoveWord(DROP_FROM, makeSquare(5, 2), KNIGHT));
    // Neither square is on the board. The report gives them in hexadecimal: 65 appears as 41.
    giveMove(makeMoveWord(65, 0x4A, PAWN));
    EXPECT_EQ(capture.text(), "move e2e4\nmove N@f3\nIllegal move: 41 to 4A in giveMove()\n");
}
