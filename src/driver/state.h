// The engine the driver runs, with the face's state (see engine/face.h), which commands set
// and the main loop reads.
#pragma once

#include "board/version.h"
#include "driver/clocks.h"
#include "engine/engine.h"
#include "search/control.h"
