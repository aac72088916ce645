// The rules of the variant, asked of fairy-stockfish: legal moves, check and the position.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "process.h"

class RulesOracle {
public:
    bool start(const std::string& command, const std::string& variant);
    // Legal moves after the moves (canonical form), whether the side to move is in check, and
    // the position's FEN without its counters (for repetitions).
    bool examine(const std::vector<std::string>& moves, std::set<std::string>& legal, bool& inCheck,
                 std::string& fen);
    void finish() { process.sendLine("quit"); process.stop(1000); }

private:
    ChildProcess process;
};
