// UCI face: any text as lines of UCI input after the handshake, searches included (each of a few
// hundred nodes). Shutdown and table resizing are not what is fuzzed here, nor searches that wait
// for a "stop" from the real input; positions, options, searches and their errors are.
#include <cctype>
#include <sstream>
#include <string>

#include "driver/startup.h"
#include "driver/uci.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    shrinkEngineForFuzzing();
    uciCommand("uci");
    return 0;
}

// A "go" without the words that hold its best move for a "stop" or "ponderhit", and with a node
// limit last, so that it is no infinite search either (the 0 is the value of a last word that
// takes one).
static std::string withoutWaiting(const std::string& line) {
    std::istringstream in(line);
    std::string out;
    for (std::string word; in >> word;)
        if (word != "infinite" && word != "ponder") out += word + " ";
    return out + "0 nodes 300";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream lines(fuzzText(data, size));
    // A few searches an input; more would only repeat them.
    int searchesLeft = 3;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word >> name >> name;
        if (word == "quit" || (word == "setoption" && (name == "Hash" || name == "Learning" || name == "Personality")))
            continue;
        if (word == "go" && searchesLeft-- <= 0) continue;
        uciCommand(word == "go" ? withoutWaiting(line).c_str() : line.c_str());
        // The search a "go" asked for runs here, as the main loop would run it.
        uciPass();
    }
    return 0;
}
