#include "driver/interpreter.h"

#include <cstdlib>
#include <cstring>

void interpretCommand(const char* line) {
    char word[512] = {};
    std::strncpy(word, line, sizeof word - 1);
    word[std::strcspn(word, " \t\r\n")] = '\0';
    if (std::strcmp(word, "quit") == 0 || std::strcmp(word, "exit") == 0) std::exit(0);
}
