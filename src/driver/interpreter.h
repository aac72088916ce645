// The command interpreter of the engine protocol.
#pragma once

// Runs one input line (with or without its newline): a command, or else a move.
void interpretCommand(const char* line);
// A new game of the variant named ("bughouse", else crazyhouse) from the start position.
void startNewGame(const char* variant);
// The rules of the variant named ("bughouse", else crazyhouse) for the game board as it stands.
void useVariant(const char* variant);
// The opponent's move in word; line is what an error message quotes.
void playOpponentMove(const char* word, const char* line);
