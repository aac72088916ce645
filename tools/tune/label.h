// The labeller: fairy-stockfish's score of each position at a fixed depth, asked over UCI.
#pragma once

#include <string>

struct LabelOptions {
    std::string engine = "/usr/games/fairy-stockfish";
    int depth = 8;
    int jobs = 1;  // engines at once, each on its own share of the positions
};

// Parses an "info ... score cp N" or "score mate N" line into centipawns for the side to move
// (mates as +-MATE_LABEL); false when the line holds no score.
constexpr int MATE_LABEL = 3000;
bool scoreOfInfo(const std::string& line, int& score);
// qbtune label [-engine PATH] [-depth N] [-jobs N] IN OUT: IN's positions with their scores.
int runLabel(int argc, char** argv);
