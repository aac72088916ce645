// The console reader thread and the input polls through which the main thread runs commands.
#pragma once

#include <cstddef>
#include <cstdint>

class SearchHost;

struct InputState {
    // When set, the end of standard input shuts the engine down (as "quit") once every line
    // read before it has been run; otherwise it only stops the reader.
    int quitAtEndOfInput = 0;
    // Lines of standard input run so far that were not blank.
    int64_t commandLinesTaken = 0;
};
extern InputState inputState;

// Lines that may wait for the end of a search or a UCI best move; one more is refused with
// refuseWaitingLine.
constexpr size_t MAX_WAITING_LINES = 1024;
void refuseWaitingLine(const char* line);
// Keeps a line that must wait (see lineWaits) with the lines kept during a search, to run in
// its turn once it no longer waits; past MAX_WAITING_LINES it is refused.
void keepLine(const char* line);

// Keeps input lines whole up to the ring's size instead of cutting them at 511 characters (UCI
// positions carry the whole game).
void allowLongInputLines();
// Starts the reader; the polls start it when it is not running yet.
void startInputThread();
// Checks the move's time budget, then runs every complete input line. Returns whether a
// line was run.
bool pollInput();
// Runs the lines kept during the search that has just ended, and no others, leaving those that
// still wait; returns whether any ran.
bool runKeptLines();
// Returns as soon as a line is waiting to run (or the input has ended, when that shuts the
// engine down), at the latest after timeoutMs; runs nothing.
void awaitLine(int timeoutMs);
// Whether a search runs on its own thread now, while this one takes the input.
bool searchRunning();
// The search host that writes through output() and polls this input.
SearchHost& driverHost();
// Stops the reader at shutdown; the process ends right after.
void stopInputThread();
