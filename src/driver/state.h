// Process-wide driver flags, set by commands and read by the main loop.
#pragma once

#include "board/version.h"
#include "driver/clocks.h"
#include "search/control.h"

constexpr int MAX_PERSONALITIES = 10;

struct DriverState {
    // 1 for xboard's first protocol; 2 after "protover 2" or higher.
    int protocolVersion = 1;
    // The first line of input was "uci": every line goes to the UCI face.
    int uciMode = 0;
    int ponderEnabled = 1;
    int partnerPresent = 0;
    // The four game-end lines went out since the last new game.
    int gameEndSent = 0;
    // Command files (settings, personalities) being read, one inside the other.
    int commandFileDepth = 0;
    char personalityFiles[MAX_PERSONALITIES][512] = {};
    int personalityCount = 0;
    char partnerName[512] = {};
    // The clocks the interface reported, by role.
    ReportedClocks reportedClocks;
};
extern DriverState driverState;
