// The command interpreter of the engine protocol.
#pragma once

// Runs one input line (with or without its newline): a command, or else a move.
void interpretCommand(const char* line);
