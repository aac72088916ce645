// What the move chooser keeps between its searches and tells the commands.
#pragma once

#include <cstdint>

#include "board/types.h"

struct MoveChooser {
    // Told to move now: the running search ends and its move is played.
    int moveNow = 0;
    // The move the partner asked for, played when it is legal once the search is over.
    Move partnerMove = NO_MOVE;
    int sittingAnnounced = 0;
    int askedPartnerToSit = 0;
    // The partner was told "dead" (only a piece from its board saves the engine) and not yet "x".
    bool toldPartnerDead = false;
    // Set where no partner can be talked to (UCI): no pieces are assumed for the opponent and
    // the engine never sits.
    int noPartner = 0;
    // Nodes of the earlier move decisions of this game.
    int64_t totalSearchNodes = 0;
    int64_t totalQuiesceNodes = 0;

    // Advanced by every board reset, so that a search can tell that a new game began meanwhile.
    unsigned gamesStarted = 0;
    // The partner said it sits: no pieces come from its board until the engine has moved.
    bool partnerSitsUntilMoved = false;
    // Set while the move is chosen, its waits included: only then does the engine's own clock run.
    bool choosing = false;
    // The choice under way: the game it is for, whether a partner is talked to, and its last
    // search's move and score, kept while it waits.
    unsigned choiceGame = 0;
    bool bughouse = false;
    Move found = NO_MOVE;
    int foundScore = 0;
    // The engine's count of lines taken when the wait for a piece began.
    uint64_t linesAtWait = 0;
    // Told to move now on its turn before its search began: the next search plays at once.
    bool moveAtOnce = false;
    // The engine's clock as last reported, and when that report was first seen.
    int ownClockRead = 0;
    double ownClockReadAt = 0;
};
