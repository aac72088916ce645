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
int searchStyle = STYLE_CLASSIC;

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

const SearchMargin* searchMargins() {
    static const SearchMargin margins[] = {
        {"lmrdivisor", &lmrDivisor, 200},       {"rfpmargin", &rfpMargin, 150},
        {"futilitybase", &futilityBase, 150},   {"futilityperply", &futilityPerPly, 150},
        {"lmpbase", &lmpBase, 5},               {"seequiet", &seeQuietPerPly, 60},
        {"seecapture", &seeCapturePerPly, 120}, {"checkextension", &checkExtension, 4},
        {"aspiration", &aspirationWindow, 60},  {"historyreduction", &historyReduction, 2048},
        {nullptr, nullptr, 0},
    };
    return margins;
}

const char* styleName(int style) { return style == STYLE_MODERN ? "modern" : "classic"; }

int styleFromName(const char* name) {
    if (!strcasecmp(name, "classic")) return STYLE_CLASSIC;
    if (!strcasecmp(name, "modern")) return STYLE_MODERN;
    return -1;
}
