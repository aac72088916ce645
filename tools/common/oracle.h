// The rules of the variant, asked of fairy-stockfish: legal moves, check and the position.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "process.h"

struct Examination {
    std::set<std::string> legal;  // canonical form
    bool inCheck = false;
    std::string fen;  // the full FEN as the oracle writes it
};

class RulesOracle {
public:
    bool start(const std::string& command, const std::string& variant);
    // The position after the moves (canonical form) from the start, or from a FEN.
    bool examine(const std::vector<std::string>& moves, Examination& result);
    bool examineFen(const std::string& fen, const std::vector<std::string>& moves, Examination& result);
    void finish() { process.sendLine("quit"); process.stop(1000); }

private:
    bool examinePosition(const std::string& positionLine, Examination& result);
    ChildProcess process;
};
