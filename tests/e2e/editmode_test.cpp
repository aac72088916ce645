#include <gtest/gtest.h>

#include <string>

#include "engine.h"

TEST(EditMode, SetsUpThePositionAndPlaysNoneOfItsLines) {
    TempDir dir;
    Engine engine(dir);
    engine.reply("");
    const ReplyStep steps[] = {
        {"reset", " \n"},
        {"easy", ""},
        {"force", ""},
        // Black to move, as xboard sets it up: a move first, then the board.
        {"a2a3", ""},
        {"edit", ""},
        {"#", ""},
        {"Ke1", ""},
        {"Pe4", ""},
        {"Ra1", ""},
        {"c", ""},
        {"Ke8", ""},
        {"Pd7", ""},
        {"xd7", ""},
        {"Nb8", ""},
        {".", ""},
        // The lines above were no moves: no pawn reached e4 from e2, and Black is to move.
        {"e7e5", "Illegal move: e7e5\n"},
        {"b8c6", ""},
        {"e4e5", ""},
        {"d7d6", "Illegal move: d7d6\n"},
        {"e8d8", ""},
        // King and rook at home: castling is allowed.
        {"e1c1", ""},
        // A set-up without kings is refused and the game stays as it was.
        {"edit", ""},
        {"#", ""},
        {".", "tellusererror Illegal position: 8/8/8/8/8/8/8/8[] b KQkq -\n"},
        {"c6d4", ""},
        // Outside edit mode the piece lines are moves again.
        {"Kd2", ""},
    };
    expectReplies(engine, steps);
    EXPECT_EQ(engine.quit(), 0);
}
