#include "driver/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/state.h"

FILE* logFile = nullptr;
static int logAtLineStart = 1;

void openLog() {
    std::string name = std::string("qb-") + VERSION_LABEL + ".txt";
    logFile = std::fopen(name.c_str(), "w");
}

void output(const char* text) {
    size_t length = std::strlen(text);
    while (write(STDOUT_FILENO, text, length) < 0) {
        if (errno == EINTR) continue;
        std::perror("output()");
        std::exit(1);
    }
    if (logFile) {
        std::fputs(logAtLineStart ? "> " : "", logFile);
        std::fputs(text, logFile);
        logAtLineStart = std::strchr(text, '\n') != nullptr;
        std::fflush(logFile);
    }
}

void logInput(const char* line) {
    if (!logFile) return;
    std::fprintf(logFile, "< %s\n", line);
    std::fflush(logFile);
}
