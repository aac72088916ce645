// What a game adds to its position: each side's clock, what the engine's clock gains with a
// move and the moves to its next control, when the current move's clock started, the colour
// the engine plays, and in bughouse the other board's clocks.
#pragma once

#include "board/types.h"

// What the partner tells of the other board, and whether it asked for quick moves.
struct TeamClocks {
    int partnerMs = -1;          // the partner's clock, -1 until it reports it
    int partnerOpponentMs = -1;  // the clock of the partner's opponent, likewise
    bool hurry = false;          // "fast" or "dead" until "slow" or "x"
    bool partnerStuck = false;   // "dead" until "slow" or "x": the partner waits for a piece
};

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
    // Milliseconds the engine's clock gains with each move (UCI's winc or binc, protocol 2's
    // level); a new game keeps it, as the interface sets it once for a match.
    int increment() const { return increment_; }
    void setIncrement(int ms) { increment_ = ms > 0 ? ms : 0; }
    // Moves to play before the engine's clock is next filled up, 0 when it never is.
    int movesToGo() const { return movesToGo_; }
    void setMovesToGo(int moves) { movesToGo_ = moves > 0 ? moves : 0; }

    // clockMs when the current move's clock started.
    double moveStartTime = 0;
    // In bughouse, the other board's clocks as the partner tells them.
    TeamClocks team;
    // Game ply at which the engine's closing score first passed +500 (positive) or -500
    // (negative), 0 while it has not; the learn table learns the game up to it.
    int decisivePly = 0;

private:
    int timeLeft_[2] = {60000, 60000};
    int computerColor_ = BLACK;
    int increment_ = 0;
    int movesToGo_ = 0;
};

