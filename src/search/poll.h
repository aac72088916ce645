// The search's look at its flags and the clock, inlined into both styles' node searches.
#pragma once

#include "search/host.h"
#include "search/search.h"

// A look on every 20,002nd call, and on every 256th while something waits for it or once the
// move's time is up; cheap enough for every node. A search beside others looks more often
// whether another thread has completed or passed its iteration.
inline void Search::pollCounted() {
    if (watched_ && (pollCounter_ & 1023) == 0) abandoned_ = abandoned_ || watchedOvertook();
    if (pollCounter_++ <= 20000 && ((pollCounter_ & 255) != 0 || !lookDue())) return;
    lookAtFlags();
    pollCounter_ = 0;
}

// A request waits, a line waits for a host that the search calls, or the main search's move
// budget is spent. A helper leaves all of these to the main search.
inline bool Search::lookDue() const {
    if (helper_) return false;
    return control.asked.any() || (!control.ownThread && host_.lineWaiting()) ||
           timeManager.expired(limits.game.moveStartTime);
}
