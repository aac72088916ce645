// What the face in force keeps of its dialogue: the protocol, the interface's clocks, the
// partner and the command files being read, and each face's own state.
#pragma once

#include <atomic>

#include "board/types.h"
#include "search/reporter.h"

constexpr int MAX_PERSONALITIES = 10;

// The UCI face between a "go" and its best move.
struct UciSession {
    // A go was received and its best move is not sent yet.
    bool busy = false;
    bool searchToRun = false;
    // The best move waits for "stop" (infinite search) or "ponderhit" (pondering).
    bool holdBestMove = false;
    bool ponderSearch = false;
    // The move time of a go ponder, for its ponderhit.
    int ponderMoveTime = 0;
    // The user's depth limit, back in force after each search.
    int savedMaxDepth = 0;
    // The plies a go depth asked for, 0 without a depth limit.
    int depthAsked = 0;
    // The last position command was refused: there is no position to search until the next one.
    bool noPosition = false;
    // The best move of the go, kept from the end of its search until it is sent.
    Move bestMove = NO_MOVE;
};

// The position that xboard's edit mode is setting up.
struct EditSession {
    bool editingNow = false;
    int placingColor = WHITE;
    // Piece type and colour per square.
    int pieces[64] = {};
    int colors[64] = {};
};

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
    // Whether thinking lines are sent ("post", the default, and "nopost").
    std::atomic<bool> posting{true};
    // The last line reported, so that the search's closing report of it is not sent twice; its
    // first two moves are the engine's move and the reply it expects.
    ThinkingReport lastReport{};
    Move lastReportMoves[2] = {NO_MOVE, NO_MOVE};
    // The depth limit of the command line and settings file, in force before any "sd" of the
    // interface.
    int startupMaxDepth = 0;
    // Set when a learn file was there but could not be read: learning then stays off, so that
    // the file is never written over.
    bool learnFileRefused = false;
    UciSession uci;
    EditSession edit;
};
