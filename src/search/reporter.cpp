/*
 * Shares one lazily built Reporter whose empty handlers discard every report.
 */
#include "search/reporter.h"

Reporter& quietReporter() {
    static Reporter quiet;
    return quiet;
}
