/*
 * A static flag, set last, guards both builds; attack tables come first.
 */
#include "tunesetup.h"

#include "board/attacks.h"
#include "eval/squaretables.h"

void initTuneTables() {
    static bool built = false;
    if (built) return;
    initAttackTables();
    buildSquareTables();
    built = true;
}
