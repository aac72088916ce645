// Engines as players of a game: the xboard protocol (first version) and UCI.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "moves.h"
#include "process.h"

struct EngineSpec {
    std::string name;
    std::vector<std::string> command;
    std::string protocol;  // "xboard" or "uci"
};

struct Clock {
    long myMs, opponentMs, incrementMs;
    bool whiteToMove;
};

class Player {
public:
    explicit Player(EngineSpec s) : spec(std::move(s)) {}
    virtual ~Player() = default;
    virtual bool start(const std::string& dir, const std::string& variant, long baseMs, long incrementMs) = 0;
    // Asks for the move after the game's moves so far; false on a crash or time-out, with
    // the reason in failure.
    virtual bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                             std::string& move) = 0;
    virtual void finish() { process.sendLine("quit"); process.stop(1000); }
    const std::string& name() const { return spec.name; }
    // Why the engine could not be started (a missing or non-executable program).
    const std::string& startError() const { return process.error(); }
    std::string failure;

protected:
    EngineSpec spec;
    ChildProcess process;
};

std::unique_ptr<Player> makePlayer(const EngineSpec& spec);
