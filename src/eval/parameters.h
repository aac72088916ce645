// Evaluation parameters, set at start-up and by the parameter commands.
#pragma once

// The classic evaluation's factors, which the commands bcfactor, nkfactor and defactor set.
struct EvalWeights {
    // Board control: times White's surplus of attacks on the files c to g.
    int bcFactor = 6;
    // King danger.
    int nkFactor = 10;
    // The scale of the piece-square tables.
    int deFactor = 2;
};
extern EvalWeights evalWeights;
