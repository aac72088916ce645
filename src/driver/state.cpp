/*
 * Defines driverState, the one global object of its type here.
 */
#include "driver/state.h"

DriverState driverState;
