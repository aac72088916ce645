// What the face in force keeps of its dialogue: the protocol, the interface's clocks, the
// partner and the command files being read.
#pragma once

constexpr int MAX_PERSONALITIES = 10;

// The clocks the interface reported with "time" and "otim", in milliseconds, with flags
// telling whether each was reported since the last new game.
struct ReportedClocks {
    int engineTime = 0;
    int opponentTime = 0;
    int engineReported = 0;
    int opponentReported = 0;
};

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
