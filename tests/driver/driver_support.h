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

// Starts every test from a fresh crazyhouse game with no interface announced.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        initTestTables();
        engine().modes.xboardMode = 0;
        engine().modes.analyzeMode = 0;
        engine().driver.partnerPresent = 0;
        run("reset");
        capture.text();
        capture.logText();
    }
    void TearDown() override {
        engine().board.setVariant(Variant::CRAZYHOUSE);
        engine().modes.gameInProgress = 0;
    }
    void run(const char* line) { interpretCommand(line); }
    // Sets the game board from FEN text under the current variant's rules.
    void position(const char* fen) { ASSERT_EQ(setupFromFen(engine().board, fen), 0) << fen; }
    Move parse(const char* text) { return parseMove(engine().board, text); }
    OutputCapture capture;
};
