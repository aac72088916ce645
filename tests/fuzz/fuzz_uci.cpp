// UCI face: any text as lines of UCI input after the handshake. Searches, shutdown and table
// resizing are not what is fuzzed here; positions, options and their errors are.
#include <cctype>
#include <sstream>
#include <string>

#include "driver/startup.h"
#include "driver/uci.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    uciCommand("uci");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream lines(fuzzText(data, size));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word >> name >> name;
        if (word == "go" || word == "quit" || (word == "setoption" && (name == "Hash" || name == "Learning" ||
                                                                      name == "Personality")))
            continue;
        uciCommand(line.c_str());
    }
    return 0;
}
