#include "driver/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/state.h"

FILE* logFile = nullptr;
bool outputMuted = false;
// Set when the last output ended a line, so the next one opens a log line with "> ".
static int logAtLineStart = 1;

void openLog() {
    std::string name = std::string("qb-") + VERSION_LABEL + ".txt";
    logFile = std::fopen(name.c_str(), "w");
}

int consoleMuted = 0;

static void writeConsole(const char* text) {
    size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(STDOUT_FILENO, text + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::perror("output()");
            std::exit(1);
        }
        done += size_t(n);
    }
}

static void writeLog(const char* text) {
    if (logFile) {
        if (logAtLineStart) std::fputs("> ", logFile);
        std::fputs(text, logFile);
        logAtLineStart = std::strchr(text, '\n') != nullptr;
        std::fflush(logFile);
    }
}

void output(const char* text) {
    if (outputMuted) return;
    if (!consoleMuted) writeConsole(text);
    writeLog(text);
}

void protocolOutput(const char* text) {
    if (outputMuted) return;
    writeConsole(text);
    writeLog(text);
}

void outputFormat(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    output(text);
}

void logInput(const char* line) {
    if (!logFile) return;
    std::fprintf(logFile, "< %s\n", line);
    std::fflush(logFile);
}
