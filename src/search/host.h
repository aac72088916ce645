// What the search and the move chooser need from the program that runs them: a writer for
// their lines and the input polls. The driver installs its own; without one nothing is
// written and nothing is polled.
#pragma once

class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void write(const char* text) = 0;
    // Formats with printf rules into a 512-byte line (longer texts are cut) and writes it.
    void writef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Looks at the input once; returns whether a line was taken.
    virtual bool poll() = 0;
    // Polls until at least one line has been taken.
    virtual void waitForInput() = 0;
};

// Writes nothing and polls nothing: the host of searches that no one watches.
SearchHost& quietSearchHost();
// nullptr puts the quiet host back.
void setSearchHost(SearchHost* host);
SearchHost& searchHost();

inline void searchWrite(const char* text) { searchHost().write(text); }
// Formats with printf rules into a 512-byte line (longer texts are cut) and writes it.
void searchWritef(const char* format, ...) __attribute__((format(printf, 1, 2)));
