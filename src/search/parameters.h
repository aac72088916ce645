// Search parameters, set at start-up and by the parameter commands.
#pragma once

extern int maxDepth;
extern int nullReduct;
extern int selectiveDepth;
extern int capExt;
extern int checkExt;
extern int forceExt;
