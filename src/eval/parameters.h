// Evaluation parameters, set at start-up and by the parameter commands.
#pragma once

extern int bcFactor;
extern int nkFactor;
extern int deFactor;
