// FEN set-up: any text is refused or gives a consistent board that prints back the same.
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    initFuzzTables();
    static Board board, again;
    board.reset();
    if (setupFromFen(board, fuzzText(data, size).c_str()) != 0) return 0;
    std::string fen = boardToFen(board);
    again.reset();
    if (setupFromFen(again, fen.c_str()) != 0 || boardToFen(again) != fen ||
        std::memcmp(board.attackCount, again.attackCount, sizeof board.attackCount) != 0 ||
        board.hashKey != again.hashKey)
        std::abort();
    return 0;
}
