// The one writer to standard output, and the log that transcribes the conversation.
#pragma once

#include <cstdio>

extern FILE* logFile;

// Opens the log "qb-<version>.txt", truncating it; without it the engine runs unlogged.
void openLog();
// Writes text to standard output in one unbuffered write and to the log.
void output(const char* text);
// Records an input line in the log as "< line".
void logInput(const char* line);
