// The command interpreter of the engine protocol.
#pragma once

#include "search/control.h"

class Engine;

// Runs one input line (with or without its newline) on engine e: a command, or else a move.
void interpretCommand(Engine& e, const char* line);
// The same on the engine the driver runs.
void interpretCommand(const char* line);
// What the line does to a running search, by the command table of the face in force (see Steer).
Steer lineSteering(const char* line);
// Acts on a running search as the line's steering says, before the line runs (if it is not
// answered at once) after the search.
void steerSearch(const char* line);
// Acts on engine e's running search as steer says.
void applySteering(Engine& e, Steer steer);
// Whether the line must wait before it runs though no search runs: under UCI, a line that waits
// for the best move of a go not yet sent.
bool lineWaits(Engine& e, const char* line);
// A new game of the variant named ("bughouse", else crazyhouse) from the start position.
void startNewGame(Engine& e, const char* variant);
// The rules of the variant named ("bughouse", else crazyhouse) for the game board as it stands.
void useVariant(Engine& e, const char* variant);
// The opponent's move in word; line is what an error message quotes.
void playOpponentMove(Engine& e, const char* word, const char* line);
