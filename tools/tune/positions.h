// The tuning data: one position a line, "FEN<TAB>variant<TAB>result[<TAB>score]", the result
// 1, 0.5 or 0 for White and the score, when labelled, in centipawns for White.
#pragma once

#include <string>

struct TunePosition {
    std::string fen;
    bool bughouse = false;
    double result = 0.5;
    bool labelled = false;
    int score = 0;
};

// Reads one data line; false when it is malformed.
bool readPosition(const std::string& line, TunePosition& p);
// The data line of a position.
std::string positionLine(const TunePosition& p);
