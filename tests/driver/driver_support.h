// Driver state for tests that play through the game board and the interpreter.
#pragma once

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "board/notation.h"
#include "capture.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "support.h"

// Starts every test on an engine of its own at a fresh crazyhouse game, no interface announced.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        run("reset");
        capture.text();
        capture.logText();
    }
    void run(const char* line) { interpretCommand(line); }
    // Sets the game board from FEN text under the current variant's rules.
    void position(const char* fen) { ASSERT_EQ(setupFromFen(engine().board, fen), 0) << fen; }
    Move parse(const char* text) { return parseMove(engine().board, text); }
    FreshEngine fresh;
    OutputCapture capture;
};
