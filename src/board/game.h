// What a game adds to its position: each side's clock, when the current move's clock started,
// and the colour the engine plays.
#pragma once

#include "board/types.h"

class GameState {
public:
    // A new game: one minute on each clock, the engine playing Black, the move's clock started.
    void reset();
    int computerColor() const { return computerColor_; }
    void setComputerColor(int c) { computerColor_ = c; }
    // Milliseconds left on the clock of colour c.
    int timeLeft(int c) const { return timeLeft_[c]; }
    void setTimeLeft(int c, int ms) { timeLeft_[c] = ms; }
    int engineTime() const { return timeLeft_[computerColor_]; }
    int opponentTime() const { return timeLeft_[otherColor(computerColor_)]; }
    // Starts the current move's clock now; returns the time (clockMs).
    double startMoveClock();
    // Whether the current move has used its time allocation (moveBudget).
    bool budgetExpired() const;

    // clockMs when the current move's clock started.
    double moveStartTime = 0;

private:
    int timeLeft_[2] = {60000, 60000};
    int computerColor_ = BLACK;
};

// The game this process plays, on gameBoard.
extern GameState gameState;
