/*
 * Converts tuning positions to and from tab-separated lines, refusing those with missing fields,
 * an unknown variant or numbers out of range.
 */
#include "positions.h"

#include <cstdlib>
#include <sstream>

bool readPosition(const std::string& line, TunePosition& p) {
    std::istringstream fields(line);
    std::string variant, result, score;
    if (!std::getline(fields, p.fen, '\t') || !std::getline(fields, variant, '\t') ||
        !std::getline(fields, result, '\t'))
        return false;
    if (variant != "crazyhouse" && variant != "bughouse") return false;
    p.bughouse = variant == "bughouse";
    char* end;
    p.result = std::strtod(result.c_str(), &end);
    // strtod leaves end at the start when it finds no number.
    if (end == result.c_str() || p.result < 0 || p.result > 1) return false;
    // A missing fourth field just means unlabelled, but one that holds no number makes the whole
    // line invalid. On failure p may already be partly filled.
    p.labelled = bool(std::getline(fields, score, '\t'));
    if (p.labelled) {
        long v = std::strtol(score.c_str(), &end, 10);
        if (end == score.c_str() || v < -100000 || v > 100000) return false;
        p.score = int(v);
    }
    return true;
}

std::string positionLine(const TunePosition& p) {
    std::ostringstream out;
    out << p.fen << '\t' << (p.bughouse ? "bughouse" : "crazyhouse") << '\t' << p.result;
    if (p.labelled) out << '\t' << p.score;
    return out.str();
}
