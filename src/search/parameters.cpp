#include "search/parameters.h"

int maxDepth = 0;
int clockGiven = 0;
int nullReduct = 2;
int selectiveDepth = 3;
int capExt = 2;
int checkExt = 3;
int forceExt = 2;
int fixedMoveTime = 0;
int64_t nodeLimit = 0;
int searchThreads = 1;
