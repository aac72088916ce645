// Shared set-up for the fuzz targets: tables built once, inputs as zero-terminated text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "eval/squaretables.h"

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
