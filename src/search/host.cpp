/*
 * Routes the search's output, input polls and runs through one replaceable pointer, which is never
 * null because the quiet host stands in when none is installed. The pointer does not own its host,
 * so an installed host must outlive its use here.
 */
#include "search/host.h"

#include <cstdarg>
#include <cstdio>

namespace {
class QuietHost : public SearchHost {
public:
    void write(const char*) override {}
    void check() override {}
    bool runKept() override { return false; }
    bool poll() override { return false; }
};
QuietHost quietHost;
SearchHost* currentHost = &quietHost;

class InstalledHost : public SearchHost {
public:
    void write(const char* text) override { currentHost->write(text); }
    void check() override { currentHost->check(); }
    bool runKept() override { return currentHost->runKept(); }
    bool poll() override { return currentHost->poll(); }
    // Forwarded although the base class has a body: the inherited one would run the search right
    // here and bypass the installed host's own way of running it.
    void runSearch(ThreadPool& thread, SearchControl& control, const std::function<void()>& search) override {
        currentHost->runSearch(thread, control, search);
    }
    bool lineWaiting() override { return currentHost->lineWaiting(); }
};
InstalledHost installedHost;
}  // namespace

SearchHost& installedSearchHost() { return installedHost; }

SearchHost& quietSearchHost() { return quietHost; }

// The forwarding host must not be passed in, as it would then call itself without end.
void setSearchHost(SearchHost* host) { currentHost = host ? host : &quietHost; }

SearchHost& searchHost() { return *currentHost; }

static void writeFormatted(SearchHost& host, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    host.write(text);
}

void SearchHost::writef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(*this, format, args);
    va_end(args);
}

void searchWritef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(*currentHost, format, args);
    va_end(args);
}
