// Start positions for a match, read from an EPD or FEN file.
#pragma once

#include <string>
#include <vector>

struct Opening {
    std::string fen;  // six fields, the hands (if given) in brackets after the placement: "...[Pp] b KQkq - 0 3"
    bool whiteToMove = true;
    int fullmove = 1;
};

// One position a line: a FEN (six fields) or an EPD record (four fields, then opcodes such as
// "hmvc 0; fmvn 3;", which give the counters; without them 0 and 1). A ";" after the FEN,
// blank lines and lines starting with "#" are allowed. False on the first malformed line,
// with its number and the reason in error.
bool parseOpening(const std::string& line, Opening& opening, std::string& error);
bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error);
