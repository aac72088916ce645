/*
 * Holds the single evalWeights object, which starts with its header's default factors.
 */
#include "eval/parameters.h"

EvalWeights evalWeights;
