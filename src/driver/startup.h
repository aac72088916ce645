// Process start-up, settings files, the main loop and shutdown.
#pragma once

class Engine;

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, so that no file the engine
// opens later takes the place of standard input, output or errors. Run first in main.
void openStandardDescriptors();
void startUp();
// From now on SIGTERM and SIGHUP only raise a flag, which the input polls answer as "quit".
void catchStopSignals();
// Whether SIGTERM or SIGHUP came since catchStopSignals.
bool stopSignalled();
// Runs each line of the file through the command interpreter; the file is looked for in
// $DB_DIRECTORY, the current directory and $HOME, in that order. Only a regular file
// counts, and no more than its first MiB is read.
void readCommandFile(Engine& e, const char* name);
// Runs the command-line groups: "-sd 8 -hash 32" gives the lines "sd 8" and "hash 32".
void runCommandLine(Engine& e, int argc, char** argv);
// One pass of the main loop before its input poll: the game-end lines, then the engine's
// move on its turn, or watching the opponent's. Returns whether it moved, analysed or
// pondered until stopped: the next pass may then have work at once.
bool mainLoopPass();
[[noreturn]] void mainLoop();
// Ends the process as "quit" does: saves what must outlive it, stops the reader, exit code 0.
[[noreturn]] void shutDown();
