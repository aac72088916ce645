// Shared set-up for the fuzz targets: tables built once, inputs as zero-terminated text, and
// the engine set up so that the faces and the reader are what an input exercises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "engine/engine.h"
#include "eval/squaretables.h"
#include "search/control.h"
#include "search/host.h"
#include "search/transtable.h"

// The engine an input plays on, made before the first input.
inline const bool fuzzEngineMade = (attachEngine(new Engine(installedSearchHost())), true);

inline void initFuzzTables() {
    static bool done = false;
    if (done) return;
    done = true;
    initAttackTables();
    buildSquareTables();
}

inline std::string fuzzText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size).c_str();
}

// The host of the searches an input starts: it says a line is waiting, so that the search looks
// every 256 nodes, and at that first look ends the search. No line is ever read from it.
class NodeBudgetHost : public SearchHost {
public:
    void write(const char*) override {}
    void check() override { engine().control.stopSearch = 1; }
    bool runKept() override { return false; }
    bool poll() override { return false; }
    bool lineWaiting() override { return true; }
};

// After start-up: searches of a few hundred nodes, and a small table, since every new game and
// "force" clear the whole table (16 MiB at start-up, most of each input's time under the sanitizers).
inline void shrinkEngineForFuzzing() {
    static NodeBudgetHost host;
    setSearchHost(&host);
    engine().tables.trans.resize(1024);
}
