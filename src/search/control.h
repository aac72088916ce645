// The flags through which the program steers a running search, and the game settings that
// the search and the move chooser read. Commands set them; the search only reads them,
// except stopSearch, which it raises itself when it is done.
#pragma once

#include <atomic>

#include "board/board.h"

// Ends the running search at its next node.
extern std::atomic<int> stopSearch;
// The move chooser is to search once more when the running search ends.
extern int searchAgain;
// The engine sits: the search goes on past its budget and its decided scores.
extern int sitting;
// The running search ponders on the opponent's time.
extern int pondering;
// The partner sits (no pieces come from the other board) or told the engine to go; either
// turns the bughouse hand term off.
extern int partnerSitting;
extern int partnerSaidGo;

// How the engine plays the game: set by the commands, read by the search and the move chooser.
struct GameModes {
    int gameInProgress = 0;
    int forceMode = 0;
    int analyzeMode = 0;
    // The interface is xboard: whispers and kibitzes go to the chess server.
    int xboardMode = 0;
    int learnEnabled = 0;
    // Engine rating minus opponent rating.
    int ratingDifference = 0;
};
extern GameModes modes;

// What a command that arrives during a search does to it before it runs after the search:
// nothing; an end (INTERRUPT as a sitting engine allows, STOP in any case); or an end so
// that the search starts again with what the command changes.
enum class Steer { NONE, INTERRUPT, STOP, RESTART };

// Whether the evaluation counts the pieces a bughouse side lacks in hand.
inline bool handTermOn(const Board& b) { return !b.crazyhouse() && !partnerSitting && !partnerSaidGo; }
