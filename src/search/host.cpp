#include "search/host.h"

#include <cstdarg>
#include <cstdio>

namespace {
class QuietHost : public SearchHost {
public:
    void write(const char*) override {}
    bool poll() override { return false; }
    void waitForInput() override {}
};
QuietHost quietHost;
SearchHost* currentHost = &quietHost;
}  // namespace

void setSearchHost(SearchHost* host) { currentHost = host ? host : &quietHost; }

SearchHost& searchHost() { return *currentHost; }

void searchWritef(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    currentHost->write(text);
}
