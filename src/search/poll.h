// The search's look at the input and the clock, inlined into both styles' node searches.
#pragma once

#include "search/host.h"
#include "search/search.h"

// A look at the input and the clock on every 20,002nd call, and on every 256th while a line
// is waiting or once the move's time is up; cheap enough for every node. A search beside
// others looks more often whether another thread has completed or passed its iteration.
inline void Search::pollCounted() {
    if (watched_ && (pollCounter_ & 1023) == 0) abandoned_ = abandoned_ || watchedOvertook();
    if (pollCounter_++ <= 20000 && ((pollCounter_ & 255) != 0 || !(host_.lineWaiting() || timeIsUp()))) return;
    host_.check();
    pollCounter_ = 0;
}

// The main search's move budget is spent (the host's check then ends the search).
inline bool Search::timeIsUp() const { return !helper_ && timeManager.expired(limits.game.moveStartTime); }
