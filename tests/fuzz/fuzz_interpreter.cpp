// Command interpreter: lines of any bytes, in any order, run through the whole chain.
#include <cctype>
#include <cstring>
#include <string>

#include "driver/interpreter.h"
#include "driver/startup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    return 0;
}

// The first word of a line, as the interpreter reads it.
static std::string firstWord(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) start++;
    size_t end = start;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) end++;
    return line.substr(start, end - start);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        // Lines are cut to 511 characters and end at a zero byte, as the input reader gives them.
        std::string line = input.substr(start, std::min<size_t>(end - start, 511)).c_str();
        std::string word = firstWord(line);
        // Shutting down, learning to disk and resizing the tables are not what is fuzzed here.
        if (word != "quit" && word != "exit" && word != "learn" && word != "hash" && word != "personality")
            interpretCommand(line.c_str());
        start = end + 1;
    }
    return 0;
}
