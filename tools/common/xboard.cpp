/*
 * Reads the key and value pairs of an xboard feature line and writes the level command that sets
 * an engine's clock.
 */
#include "xboard.h"

#include <cstdio>

std::vector<std::pair<std::string, std::string>> featurePairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') i++;
        size_t eq = text.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = text.substr(i, eq - i), value;
        i = eq + 1;
        if (i < text.size() && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            // A quoted value may hold blanks and runs to the next quote; without a closing one it
            // takes the rest of the text.
            if (close == std::string::npos) close = text.size();
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            value = text.substr(i, end - i);
            i = end;
        }
        pairs.emplace_back(key, value);
    }
    return pairs;
}

std::string levelCommand(long baseMs, long incrementMs) {
    // 60000 ms is a whole minute and gives "level 0 1 0"; 10000 ms with an increment of 100 ms
    // gives "level 0 0:10 0.1". Part seconds of the base time are dropped.
    long seconds = baseMs / 1000;
    char text[64];
    if (seconds % 60 == 0)
        std::snprintf(text, sizeof text, "level 0 %ld %g", seconds / 60, incrementMs / 1000.0);
    else
        std::snprintf(text, sizeof text, "level 0 %ld:%02ld %g", seconds / 60, seconds % 60, incrementMs / 1000.0);
    return text;
}
