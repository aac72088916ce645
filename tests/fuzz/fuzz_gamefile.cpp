// Game-file reader: any bytes are read to the end without overrunning a token buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/gamefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    char text[GAME_TOKEN_SIZE];
    for (int i = 0; i < 100000 && nextGameMove(f, "A", text) == 0; i++)
        if (std::strlen(text) >= GAME_TOKEN_SIZE) std::abort();
    std::fclose(f);
    return 0;
}
