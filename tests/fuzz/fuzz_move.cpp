// Move parser: any text gives a word; a word that claims to be legal is in the legal list.
#include <cstdlib>

#include "board/fen.h"
#include "board/notation.h"
#include "movegen/legal.h"
#include "movegen/readmove.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    initFuzzTables();
    static Board board;
    static const char* positions[] = {
        nullptr,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R[NPpb] w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR[Qq] w KQkq f6 0 1",
        "r3k3/1P6/8/8/8/8/8/4K3[RBNQPrbnqp] w q - 0 1",
    };
    std::string text = fuzzText(data, size);
    const char* fen = positions[size % 4];
    board.reset();
    if (fen) setupFromFen(board, fen);
    Move m = parseMove(board, text.c_str());
    if (isLegalMove(board, m)) {
        std::string printed = moveText(m);
        if (parseMove(board, printed.c_str()) != m) std::abort();
    }
    return 0;
}
