#include "driver/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "driver/state.h"

OutputState outputState;
// Set when the last output ended a line, so the next one opens a log line with "> ".
static int logAtLineStart = 1;

// Opens name for writing under an exclusive lock held for the life of the process, and only then
// empties it; nullptr when the file cannot be made or another process holds the lock (taken set).
static FILE* openLocked(const std::string& name, bool& taken) {
    taken = false;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        taken = errno == EWOULDBLOCK;
        close(fd);
        return nullptr;
    }
    FILE* f = ftruncate(fd, 0) == 0 ? fdopen(fd, "w") : nullptr;
    if (!f) close(fd);
    return f;
}

void openLog() {
    const std::string name = std::string("qb-") + VERSION_LABEL + ".txt";
    bool taken = false;
    outputState.log = openLocked(name, taken);
    if (!taken) return;
    // Another engine runs in this folder: a transcript of this one's own, and its files are left alone.
    outputState.folderShared = true;
    const std::string own = std::string("qb-") + VERSION_LABEL + "-" + std::to_string(long(getpid())) + ".txt";
    outputState.log = openLocked(own, taken);
    output(("Another engine writes " + name + " in this folder; this one's transcript is " + own +
            ", and what it learns is not saved.\n").c_str());
}

static void writeConsole(const char* text) {
    size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(STDOUT_FILENO, text + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::perror("output()");
            // From the search's thread as well: no destructor may run while the other works.
            std::_Exit(1);
        }
        done += size_t(n);
    }
}

static void writeLog(const char* text) {
    if (outputState.log) {
        if (logAtLineStart) std::fputs("> ", outputState.log);
        std::fputs(text, outputState.log);
        logAtLineStart = std::strchr(text, '\n') != nullptr;
        std::fflush(outputState.log);
    }
}

void output(const char* text) {
    const auto hold = holdOutput();
    if (outputState.muted) return;
    if (!outputState.consoleMuted) writeConsole(text);
    writeLog(text);
}

void protocolOutput(const char* text) {
    const auto hold = holdOutput();
    if (outputState.muted) return;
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
    const auto hold = holdOutput();
    if (!outputState.log) return;
    std::fprintf(outputState.log, "< %s\n", line);
    std::fflush(outputState.log);
}
