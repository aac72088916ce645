// The second version of the xboard protocol: features, the commands that only it has, and
// its form of the thinking lines.
#pragma once

// Runs line when it is a command of this face ("protover" at any time, the rest once
// "protover 2" or higher was received); false leaves it to the first protocol's commands.
bool xboard2Command(const char* line);
// In the second protocol, a word that is neither a command nor a move gets its error line;
// true when it was answered so.
bool xboard2UnknownCommand(const char* word);
