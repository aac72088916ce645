// The flags through which the program steers a running search, and the game settings that
// the search and the move chooser read. Commands set them, from another thread while the
// search runs (hence atomics); the search only reads them, except stopSearch, which it raises
// itself when it is done, timeUp, and the requests it serves.
#pragma once

#include <atomic>

#include "board/board.h"

// What the faces ask of a running search. It serves each at its next look (within a few
// hundred nodes) on its own thread, where its counts and its budget may be read and changed.
struct SearchRequests {
    // The analysis status, told to the search's reporter.
    std::atomic<int> status{0};
    // A ponderhit: the search takes a move time of ponderMoveTime ms from ponderStartMs (a
    // clock time) on.
    std::atomic<int> ponderHit{0};
    std::atomic<int> ponderMoveTime{0};
    std::atomic<double> ponderStartMs{0};

    void askPonderHit(int moveTimeMs, double startMs) {
        ponderMoveTime = moveTimeMs;
        ponderStartMs = startMs;
        ponderHit = 1;
    }
    bool any() const { return status || ponderHit; }
};

// One set of flags for the engine's search and its helpers.
struct SearchControl {
    // Ends the running search at its next node.
    std::atomic<int> stopSearch{0};
    // The move chooser is to search once more when the running search ends.
    std::atomic<int> searchAgain{0};
    // The engine sits: the search goes on past its budget and its decided scores.
    std::atomic<int> sitting{0};
    // The running search ponders on the opponent's time.
    std::atomic<int> pondering{0};
    // Raised by a sitting search at a look that finds its move's time or its node limit spent
    // (one that does not sit stops itself): whoever runs it decides whether the clocks end the
    // sitting.
    std::atomic<int> timeUp{0};
    SearchRequests asked;
    // The search runs on a thread of its own while its host takes the input: its looks then
    // read these flags alone and never call the host. Set before that thread starts it.
    bool ownThread = false;
    // The partner sits (no pieces come from the other board) or told the engine to go; either
    // turns the bughouse hand term off.
    int partnerSitting = 0;
    int partnerSaidGo = 0;

    // The partner neither sits nor told the engine to go: pieces may come from the other board.
    bool piecesMayArrive() const { return !partnerSitting && !partnerSaidGo; }
};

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

// What a command that arrives during a search does to it: NONE leaves it alone (the command runs
// at once unless lines wait before it); ANSWER is answered at once even behind waiting lines;
// WAIT leaves it alone but runs after it; INTERRUPT ends it as a sitting engine allows, STOP in
// any case, RESTART so that it starts again with what the command changes (each of these three
// runs the command after the search).
enum class Steer { NONE, ANSWER, WAIT, INTERRUPT, STOP, RESTART };

// Whether the evaluation counts the pieces a bughouse side lacks in hand.
inline bool handTermOn(const Board& b, bool piecesMayArrive) { return !b.crazyhouse() && piecesMayArrive; }
