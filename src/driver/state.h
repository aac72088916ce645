// Process-wide driver flags, set by commands and read by the main loop.
#pragma once

#include "board/version.h"
#include "search/control.h"

// 1 for xboard's first protocol; 2 after "protover 2" or higher.
extern int protocolVersion;
// The first line of input was "uci": every line goes to the UCI face.
extern int uciMode;
extern int ponderEnabled;
extern int partnerPresent;
// The four game-end lines went out since the last new game.
extern int gameEndSent;

// Command files (settings, personalities) being read, one inside the other.
extern int commandFileDepth;

constexpr int MAX_PERSONALITIES = 10;
extern char personalityFiles[MAX_PERSONALITIES][512];
extern int personalityCount;
extern char partnerName[512];
