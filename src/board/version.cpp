/*
 * Holds nothing but the version label, a string fixed at compile time.
 */
#include "board/version.h"

const char* const VERSION_LABEL = "2b.Tarn20091107d.LatestXY";
