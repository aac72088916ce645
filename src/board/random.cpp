/*
 * Steps a 32-bit state, wrapping on overflow, and returns bits 16 to 30.
 */
#include "board/random.h"

static uint32_t randomState = 1;

void seedRandom(uint32_t seed) { randomState = seed; }

int nextRandom() {
    randomState = randomState * 214013u + 2531011u;
    return (randomState >> 16) & 0x7FFF;
}
