// The system's one pseudo-random generator: a 32-bit linear congruential generator.
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
// A number from 0 to 32767.
int nextRandom();
