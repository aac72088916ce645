// The command interpreter of the engine protocol.
#pragma once

// Runs one input line (with or without its newline): a command, or else a move.
void interpretCommand(const char* line);
// The lines that run at once even during a search: the faces' own steering and status
// requests (UCI's stop, ponderhit and isready; protocol 2's "." status).
bool runsDuringSearch(const char* line);
// The lines of the xboard protocols that change nothing a running search reads (replies such
// as ping and hint, clocks, settings for the next search): they may run at once during one.
bool leavesSearchAlone(const char* line);
// What any other line that arrives during a search does to it at once, before the line runs
// after the search: nothing, an end of the search, or an end so that the search starts again
// with what the line changes.
void steerSearch(const char* line);
// A new game of the variant named ("bughouse", else crazyhouse) from the start position.
void startNewGame(const char* variant);
// The rules of the variant named ("bughouse", else crazyhouse) for the game board as it stands.
void useVariant(const char* variant);
// The opponent's move in word; line is what an error message quotes.
void playOpponentMove(const char* word, const char* line);
