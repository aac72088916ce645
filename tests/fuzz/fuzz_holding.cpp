// Holding text: any input leaves hands within their limits and the key consistent.
#include <cstdlib>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    initFuzzTables();
    static Board board;
    board.reset();
    board.parseHolding(fuzzText(data, size).c_str());
    for (int c = 0; c < 2; c++)
        for (int t = PAWN; t <= QUEEN; t++)
            if (board.hand[c][t] < 0 || board.hand[c][t] > 16) std::abort();
    if (board.hashKey != board.positionKey()) std::abort();
    return 0;
}
