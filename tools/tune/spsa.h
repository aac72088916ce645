// The SPSA driver: tunes named engine parameters by matches between two perturbed engines
// played by qbmatch, for weights and search margins that positions alone cannot fit.
#pragma once

#include <string>
#include <vector>

struct SpsaParameter {
    std::string name;
    double value, step;  // the start and the perturbation c at the first iteration
};

// Reads NAME:VALUE:STEP; false when it is malformed.
bool readSpsaParameter(const std::string& text, SpsaParameter& p);
// qbmatch's summary line "A vs B: +W -L =D ..." as the first engine's score minus the
// second's, in games; false when there is none in the text.
bool matchBalance(const std::string& output, double& balance);
// qbtune spsa -engine PATH [-args "ARGS"] [-qbmatch PATH] [-iterations N] [-pairs N]
//             [-tc S+I] [-concurrency N] [-rate A] [-out FILE] NAME:VALUE:STEP...
int runSpsa(int argc, char** argv);
