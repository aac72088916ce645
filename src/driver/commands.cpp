/*
 * Splits an input line into words and looks its command up in a table. The line is kept as a
 * pointer, so the text must outlive the CommandLine's use of it.
 */
#include "driver/commands.h"

#include <cctype>
#include <cstring>

CommandLine::CommandLine(const char* text) : line(text) {
    const char* p = text;
    for (int i = 0; i < WORD_COUNT; i++) {
        while (*p && std::isspace((unsigned char)*p)) p++;
        int n = 0;
        while (*p && !std::isspace((unsigned char)*p)) {
            // Characters past the limit are skipped, so the next word still starts after a blank.
            if (n < WORD_SIZE - 1) words[i][n++] = *p;
            p++;
        }
        words[i][n] = '\0';
    }
    p = text;
    while (*p && std::isspace((unsigned char)*p)) p++;
    while (*p && !std::isspace((unsigned char)*p)) p++;
    while (*p && std::isspace((unsigned char)*p)) p++;
    rest = p;
    while (!rest.empty() && std::isspace((unsigned char)rest.back())) rest.pop_back();
}

const FaceCommand* findCommand(const FaceCommand* table, const char* word) {
    for (const FaceCommand* c = table; c->name; c++) {
        const size_t n = std::strlen(c->name);
        // The first match wins, so a prefix entry hides later names that begin with it.
        if (c->prefix ? std::strncmp(word, c->name, n) == 0 : std::strcmp(word, c->name) == 0) return c;
    }
    return nullptr;
}
