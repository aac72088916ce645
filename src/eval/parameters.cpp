#include "eval/parameters.h"

int bcFactor = 6;
int nkFactor = 10;
int deFactor = 2;
