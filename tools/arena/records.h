// The arena's records of a game: its BPGN, its JSON summary, and what the web view shows.
#pragma once

#include <string>
#include <vector>

#include "game.h"

// The text with each byte that is not part of well-formed UTF-8 (stray, overlong, surrogate,
// cut short or past U+10FFFF) replaced by U+FFFD, so that strict JSON readers take it.
std::string validUtf8(const std::string& text);

// BPGN: both boards' moves in the order they were played, "1A. e4{59.8}" for White on board A
// (lower case for Black), each with its mover's clock in seconds after the move.
std::string bpgnOf(const GameOutcome& g, const ArenaSettings& settings);
// One game's summary: board results, winner, termination, culprit, teams and per-seat figures.
std::string gameJson(const GameOutcome& g);

// The game in focus as the page shows it.
struct LiveView {
    int game = 0, games = 0;
    bool running = false, started = false;  // started: the clocks run
    std::string names[4];
    bool human[4] = {false, false, false, false};
    bool awaiting[4] = {false, false, false, false};  // a person's seat the start waits for
    std::vector<std::string> legal[4];
    std::string fen[2], lastMove[2];
    int side[2] = {0, 0};
    bool check[2] = {false, false};  // the side to move is in check
    long clock[2][2] = {{0, 0}, {0, 0}};
    const GameOutcome* outcome = nullptr;
};
std::string stateJson(const LiveView& view);
// {"game", "bpgn", "snapshots"} for stepping through a game.
std::string historyJson(const GameOutcome& g, const std::string& bpgn);
