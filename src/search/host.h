// What the search and the move chooser need from the program that runs them: a writer for
// their lines, the input polls, and the running of a search. The driver's host runs a search of
// the game on a thread of its own while the caller's thread takes the input; the search then
// looks only at its flags and never calls the host. The driver installs its own host; without
// one nothing is written and nothing is polled.
#pragma once

#include <functional>

class ThreadPool;
struct SearchControl;

class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void write(const char* text) = 0;
    // Formats with printf rules into a 512-byte line (longer texts are cut) and writes it.
    void writef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A look at the input from inside a search that runs on this host's thread (a test's, or
    // where no thread of its own could be made): it may raise the stop and steering flags and
    // keep lines to run once the search is over, but it runs no command.
    virtual void check() = 0;
    // Right after a search: runs the lines kept during it, and no others; returns whether there
    // were any.
    virtual bool runKept() = 0;
    // Outside a search: runs every waiting line, those kept during the search first; returns
    // whether a line was run.
    virtual bool poll() = 0;
    // Runs a search (search: the call that runs it to its end, steered by control) and returns
    // once it is over. The driver's host runs it on thread (a pool of one, made when first
    // needed) with control.ownThread set, and meanwhile takes the input on this one, steering
    // the search and answering what can be answered; other hosts run it here.
    virtual void runSearch(ThreadPool&, SearchControl&, const std::function<void()>& search) { search(); }
    // Whether a line is waiting for check(): cheap enough for a running search to ask every
    // few hundred nodes, so that it sees a line within a millisecond or so.
    virtual bool lineWaiting() { return false; }
};

// Writes nothing and polls nothing: the host of searches that no one watches.
SearchHost& quietSearchHost();
// Passes every call on to the host installed at the time.
SearchHost& installedSearchHost();
// nullptr puts the quiet host back.
void setSearchHost(SearchHost* host);
SearchHost& searchHost();

inline void searchWrite(const char* text) { searchHost().write(text); }
// Formats with printf rules into a 512-byte line (longer texts are cut) and writes it.
void searchWritef(const char* format, ...) __attribute__((format(printf, 1, 2)));
