#include "board/types.h"

int pieceValue[7] = {0, 100, 200, 192, 195, 390, 0};
int squareTable[2][7][64];
