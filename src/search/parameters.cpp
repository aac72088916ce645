/*
 * Turns style numbers into names and back, matching names without regard to letter case.
 */
#include "search/parameters.h"

#include <strings.h>

const char* styleName(int style) { return style == STYLE_MODERN ? "modern" : "classic"; }

int styleFromName(const char* name) {
    if (!strcasecmp(name, "classic")) return STYLE_CLASSIC;
    if (!strcasecmp(name, "modern")) return STYLE_MODERN;
    return -1;
}
