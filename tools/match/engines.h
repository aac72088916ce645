// Engines as players of a game: the xboard protocol (version 2 where the engine answers
// "protover 2" with features, else the first version) and UCI.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "moves.h"
#include "process.h"

struct EngineSpec {
    std::string name;
    std::vector<std::string> command;
    std::string protocol;  // "xboard", "xboard1" (no protover: the first version) or "uci"
    std::vector<std::pair<std::string, std::string>> options;  // option.NAME=VALUE, in order
    // Its own clock (tc=SECONDS+INCREMENT), for time odds; -1 for the match's.
    long baseMs = -1, incrementMs = -1;
};

// What every game of the match shares, and its start position.
struct GameSetup {
    std::string variant = "crazyhouse";
    long baseMs = 10000, incrementMs = 100;
    bool ponder = false;
    std::string fen;  // empty: the variant's initial position
};

struct Clock {
    long myMs, opponentMs, incrementMs;
    bool whiteToMove;
    long opponentIncrementMs;
};

class Player {
public:
    explicit Player(EngineSpec s) : spec(std::move(s)) {}
    virtual ~Player() = default;
    // Starts the engine in dir and sets up the game; false with the reason in failure (or, for
    // a program that cannot be run, in startError()).
    virtual bool start(const std::string& dir, const GameSetup& setup) = 0;
    // Asks for the move after the game's moves so far (from the start position); false on a
    // crash, time-out, resignation or when abort is raised, with the reason in failure.
    virtual bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                             const std::atomic<bool>& abort, std::string& move) = 0;
    virtual void finish() { process.sendLine("quit"); process.stop(1000); }
    const std::string& name() const { return spec.name; }
    // Why the engine could not be started (a missing or non-executable program).
    const std::string& startError() const { return process.error(); }
    std::string failure;
    // The depth of the last thinking line before the last move; -1 when it printed none.
    int lastDepth = -1;

protected:
    // The next line within the deadline, in slices so that abort is seen at once.
    bool readLine(std::string& line, long long deadline, const std::atomic<bool>& abort);
    EngineSpec spec;
    ChildProcess process;
};

std::unique_ptr<Player> makePlayer(const EngineSpec& spec);
