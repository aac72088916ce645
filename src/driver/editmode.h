// xboard's position set-up in the first protocol: "edit", then "#" (empty board), "c" (place
// the other colour), piece-square lines such as "Pe4" or "xe4" (empty the square) and "." to end.
#pragma once

class Engine;

// Runs line when it is "edit" or a line of the set-up begun by it; false otherwise.
bool editModeCommand(Engine& e, const char* line);
// Whether a set-up begun by "edit" is not finished yet.
bool editing(Engine& e);
