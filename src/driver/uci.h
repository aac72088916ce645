// The UCI face, chosen when the first input line is "uci": every later line is a UCI command,
// and only UCI lines reach standard output.
#pragma once

#include "search/control.h"

class Engine;
struct CommandLine;

// Runs one line of UCI input. A position, go, ucinewgame or setoption that arrives while a
// search runs waits until its best move has been sent.
void uciCommand(const char* line);
// What the line does to a running search (see Steer).
Steer uciSteering(Engine& e, const CommandLine& c);
// Whether the line waits for the best move of a go not yet sent (the input keeps it until then).
bool uciLineWaits(Engine& e, const CommandLine& c);
// The main loop's pass in UCI: runs the search "go" asked for and sends its best move (the lines
// that waited for it run at the next poll). Returns whether it searched.
bool uciPass();
