#include "search/parameters.h"

#include <strings.h>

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
int searchStyle = STYLE_MODERN;

int lmrDivisor = 200;
int rfpMargin = 150;
int futilityBase = 150;
int futilityPerPly = 150;
int lmpBase = 5;
int seeQuietPerPly = 60;
int seeCapturePerPly = 120;
int checkExtension = 4;
int aspirationWindow = 60;
int historyReduction = 2048;

const char* styleName(int style) { return style == STYLE_MODERN ? "modern" : "classic"; }

int styleFromName(const char* name) {
    if (!strcasecmp(name, "classic")) return STYLE_CLASSIC;
    if (!strcasecmp(name, "modern")) return STYLE_MODERN;
    return -1;
}
