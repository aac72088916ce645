#include "search/parameters.h"

#include <strings.h>

int maxDepth = 0;
int clockGiven = 0;
int fixedMoveTime = 0;
int64_t nodeLimit = 0;
int searchThreads = 1;
int searchStyle = STYLE_MODERN;

SearchParameters searchParameters;

const char* styleName(int style) { return style == STYLE_MODERN ? "modern" : "classic"; }

int styleFromName(const char* name) {
    if (!strcasecmp(name, "classic")) return STYLE_CLASSIC;
    if (!strcasecmp(name, "modern")) return STYLE_MODERN;
    return -1;
}
