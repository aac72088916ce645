// Tools that tune the modern evaluation and the search's parameters:
//
//   qbtune sample games.pgn > positions.txt            quiet positions with each game's result
//   qbtune label -depth 8 -jobs 3 positions.txt labelled.txt   fairy-stockfish's scores
//   qbtune tune -out tuned.txt labelled.txt              Texel-tuned weights as a personality file
//   qbtune spsa -engine build/quillbrae NAME:VALUE:STEP...   weights fitted by matches
#include <cstdio>
#include <cstring>

#include "label.h"
#include "sample.h"
#include "spsa.h"
#include "texel.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "sample") == 0) return runSample(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "label") == 0) return runLabel(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "tune") == 0) return runTune(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "spsa") == 0) return runSpsa(argc, argv);
    std::fprintf(stderr, "usage: qbtune sample|label|tune|spsa ... (each alone prints its usage)\n");
    return 2;
}
