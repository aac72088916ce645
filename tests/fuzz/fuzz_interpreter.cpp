// Command interpreter: bytes of any kind, NUL included, fed through the input ring as the
// reader gives them, and every line it yields run through the whole chain.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/inputring.h"
#include "driver/interpreter.h"
#include "driver/startup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    shrinkEngineForFuzzing();
    return 0;
}

// The first word of a line, as the interpreter reads it.
static std::string firstWord(const char* line) {
    while (*line && std::isspace(static_cast<unsigned char>(*line))) line++;
    const char* end = line;
    while (*end && !std::isspace(static_cast<unsigned char>(*end))) end++;
    return std::string(line, end);
}

static void fail(const char* what) {
    std::fprintf(stderr, "input ring: %s\n", what);
    std::abort();
}

// Takes one line and runs it, as a poll does; the ring must have one when it refuses a byte.
static void runOneLine(InputRing& ring) {
    char line[InputRing::SIZE];
    if (!ring.take(line)) fail("full without a complete line: the reader would wait for good");
    std::string word = firstWord(line);
    // Shutting down, learning to disk and resizing the tables are not what is fuzzed here.
    if (word != "quit" && word != "exit" && word != "learn" && word != "hash" && word != "personality")
        interpretCommand(line);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputRing ring;
    size_t newlines = 0, taken = 0;
    for (size_t i = 0; i < size; i++) {
        char c = char(data[i]);
        newlines += c == '\n';
        while (!ring.put(c)) runOneLine(ring), taken++;
        // Polls come at any time; take a line now and then, not only when the ring is full.
        if (c == '\n' && newlines % 3 == 0) runOneLine(ring), taken++;
    }
    while (!ring.finish()) runOneLine(ring), taken++;
    while (ring.lines() > 0) runOneLine(ring), taken++;
    // Every newline made exactly one line (one more for a last line without one), and
    // nothing is left behind.
    bool lastOpen = size > 0 && data[size - 1] != '\n';
    if (ring.stored() != 0) fail("bytes left after every line was taken");
    if (taken != newlines && !(lastOpen && taken == newlines + 1)) fail("lines lost or split");
    return 0;
}
