// The clocks the interface reports with "time" and "otim". They arrive before "go" or
// "white"/"black" may change the engine's colour, so they are kept by role and put on the
// colours only when a move is to be timed.
#pragma once

#include "engine/face.h"

class Engine;

// Records a "time" (own) or "otim" (opponent's) report, given in centiseconds, and sets the
// clock of the colour that role plays now.
void reportEngineTime(Engine& e, int centiseconds);
void reportOpponentTime(Engine& e, int centiseconds);
// Sets the game's clocks of the engine's and the opponent's colour from the last reports.
void applyReportedClocks(Engine& e);
