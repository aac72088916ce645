// The position sampler: quiet positions of finished games in PGN (from the usual start or a
// [FEN] tag's), with each game's result.
#pragma once

#include <cstdio>
#include <string>

struct SampleOptions {
    int skipPlies = 8;  // the opening's first plies are left out
    int every = 1;      // one quiet position in this many is taken
};

// Reads the games of a PGN text and writes their quiet positions as data lines to out; returns
// the number of positions written, or -1 when the text cannot be read.
long samplePgn(const std::string& text, const SampleOptions& options, FILE* out);
// The same for the bughouse games of a BPGN text (qbarena's records): both boards replayed in
// the order played, each capture going to the partner's hand on the other board; a position's
// result is for White on its board.
long sampleBpgn(const std::string& text, const SampleOptions& options, FILE* out);
// qbtune sample [-skip N] [-every N] FILE...: the positions on standard output; a file whose
// name ends in .bpgn is read as bughouse records.
int runSample(int argc, char** argv);
