// Pieces of the xboard protocol both runners speak to engines.
#pragma once

#include <string>
#include <utility>
#include <vector>

// "usermove=1 myname="X Y" done=1" (a feature line after its first word) as key and value pairs.
std::vector<std::pair<std::string, std::string>> featurePairs(const std::string& text);
// "level 0 1 0" or "level 0 0:10 0.1" for a base time and increment in milliseconds.
std::string levelCommand(long baseMs, long incrementMs);
