/*
 * Sets both clocks and the engine's colour and stamps when a move began.
 */
#include "board/game.h"

#include "board/clock.h"

void GameState::reset() {
    timeLeft_[WHITE] = timeLeft_[BLACK] = 60000;
    computerColor_ = BLACK;
    startMoveClock();
}

double GameState::startMoveClock() {
    moveStartTime = clockMs();
    return moveStartTime;
}
