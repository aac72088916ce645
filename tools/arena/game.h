// One bughouse game: four xboard engines (or people, through the web view) on two boards,
// told what a chess server would tell them, judged by the rules oracle, on clocks that run
// in real time on both boards at once.
#pragma once

#include <string>
#include <vector>

#include "live.h"

struct SeatSpec {
    std::string name;
    std::vector<std::string> command;
    bool human = false;
};

struct ArenaSettings {
    long baseMs = 60000, incrementMs = 0;
    int maxPlies = 400;       // per board; a draw when a board reaches it
    long maxSeconds = 0;      // wall time of one game; 0 for a limit from the clocks
    bool ponder = false;      // "hard" (think on the opponent's time) rather than "easy"
    std::string oracle = "/usr/games/fairy-stockfish";
};

struct SeatStats {
    std::string name;
    int moves = 0;
    long long usedMs = 0;     // on its own clock
    long long waitingMs = 0;  // on move without a legal move, waiting for a piece
    long long sittingMs = 0;  // on move after it told its partner it sits
    long long longestTurnMs = 0;
    int flags = 0;
    int ptellsSent = 0, ptellsReceived = 0;
    long long messagesCut = 0;  // its oldest messages, dropped from the record to bound it
    int protocol = 1;
};

struct PlayedMove {
    int board, side;
    std::string move, san;
    long long ms;   // since the game started
    long clockMs;   // the mover's clock after the move
};

struct Message {
    int from, to;  // seats; to is -1 for a line to the server
    std::string text;
    long long ms;
};

struct Snapshot {
    int board;  // -1 for the start
    std::string move, fenA, fenB;
    long clockA[2], clockB[2];
    long long ms;
};

struct GameOutcome {
    int game = 0;
    std::string resultA = "*", resultB = "*";
    int winner = 0;  // 1 or 2, 0 for a draw or no result
    std::string termination, detail;
    int culprit = -1;  // the seat at fault or on whose board the game ended in its loss
    SeatStats seats[4];
    std::vector<PlayedMove> moves;
    std::vector<Message> ptells, tellics;
    std::vector<Snapshot> snapshots;
    std::string startDate, startTime;
    long long wallMs = 0;
    int plies[2] = {0, 0};
};

// Plays a game with the seats in the order A-white, A-black, B-white, B-black; each engine runs in
// its own folder below dir. With a monitor the game is shown and its human seats are played.
GameOutcome playArenaGame(int game, int games, const SeatSpec seats[4], const ArenaSettings& settings,
                          const std::string& dir, LiveMonitor* monitor);

// Ends the games running (without a result) and starts no more; safe in a signal handler.
void requestArenaStop();
bool arenaStopping();
