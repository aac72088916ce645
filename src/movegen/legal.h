// Legal-move list, check and mate tests (Board members declared in board.h).
#pragma once

#include "board/board.h"
