/*
 * Defines the global flags and settings, which start at their in-class defaults.
 */
#include "search/control.h"

SearchControl control;

GameModes modes;
