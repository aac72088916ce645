// The one writer to standard output, and the log that transcribes the conversation.
#pragma once

#include <cstdio>
#include <mutex>

struct OutputState {
    // The transcript, nullptr while the engine runs unlogged.
    FILE* log = nullptr;
    // While set, output() writes nothing, not even to the log (the bench searches quietly).
    bool muted = false;
    // Another engine holds this folder's log (see openLog).
    bool folderShared = false;
    // While set, output reaches only the log: a face that speaks another protocol keeps the
    // engine's own console lines off standard output.
    int consoleMuted = 0;
    // Held by every write, and by a report of the search for all its writes, so that the
    // search's lines and the answers of the commands that run beside it never mix.
    std::recursive_mutex lock;
};
extern OutputState outputState;

// Opens the log "qb-<version>.txt", truncating it; without it the engine runs unlogged. While
// another engine holds that log (two engines in one folder), the log is "qb-<version>-<pid>.txt",
// folderShared is set and the engine says so.
void openLog();
// Writes text to standard output unbuffered and to the log, where a text that starts a new
// line gets "> " in front. A broken standard output ends the process with exit code 1.
void output(const char* text);
// Writes a line of the face's protocol: to standard output whether muted or not, and the log.
void protocolOutput(const char* text);
// Formats with printf rules into a 512-byte line (longer texts are cut) and outputs it.
void outputFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Holds the output for this thread until it goes out of scope: writes of other threads wait.
inline std::unique_lock<std::recursive_mutex> holdOutput() { return std::unique_lock<std::recursive_mutex>(outputState.lock); }
// Records an input line in the log as "< line".
void logInput(const char* line);
