/*
 * Turns lines of FEN or EPD text into openings with a uniform six-field FEN. readOpenings skips
 * blank and comment lines and hands each other line to parseOpening, which splits off the hands,
 * checks the fields one by one and then looks for the counters in either notation. The first
 * refusal ends the reading, and its reason travels up with the path and line number put in front.
 */
#include "openings.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "moves.h"

namespace {

// The limit of six digits keeps the later std::stoi calls well inside the range of int, so they
// cannot throw.
bool allDigits(const std::string& word) {
    if (word.empty() || word.size() > 6) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The number an EPD opcode such as "fmvn 3;" gives, or -1.
int opcodeValue(const std::string& rest, const std::string& opcode) {
    std::istringstream words(rest);
    for (std::string word; words >> word;) {
        if (word != opcode) continue;
        std::string value;
        words >> value;
        // The semicolon sticks to the value when words are split at blanks: "fmvn 3;" yields "3;",
        // which becomes 3.
        if (!value.empty() && value.back() == ';') value.pop_back();
        return allDigits(value) ? std::stoi(value) : -1;
    }
    return -1;
}

bool validHand(const std::string& hand) {
    for (char c : hand)
        if (!std::strchr("PNBRQpnbrq", c)) return false;
    return true;
}

}  // namespace

// The opening is written only after the last check has passed, so a refused line leaves the
// caller's object as it was.
bool parseOpening(const std::string& text, Opening& opening, std::string& error) {
    std::istringstream words(text);
    std::string placement, side, castling, ep;
    words >> placement >> side >> castling >> ep;
    if (ep.empty()) {
        error = "fewer than four fields";
        return false;
    }
    if (ep.back() == ';') ep.pop_back();
    std::string board = placement, hand;
    size_t open = placement.find('[');
    if (open != std::string::npos) {
        if (placement.back() != ']') {
            error = "the hands lack their closing bracket";
            return false;
        }
        board = placement.substr(0, open);
        // Minus two for the two brackets: "[Pp]" gives "Pp". The board must be cut free of them
        // first, since placementSquares refuses a bracket.
        hand = placement.substr(open + 1, placement.size() - open - 2);
        if (hand == "-") hand.clear();
    }
    char squares[64];
    if (!placementSquares(board, squares)) {
        error = "malformed placement " + board;
        return false;
    }
    if (!validHand(hand)) {
        error = "malformed hands [" + hand + "]";
        return false;
    }
    if (side != "w" && side != "b") {
        error = "side to move is neither w nor b";
        return false;
    }
    // File letters are accepted beside KQkq, so castling rights may name the rook's file.
    if (castling.empty() || (castling != "-" && castling.find_first_not_of("KQkqABCDEFGHabcdefgh") != std::string::npos)) {
        error = "malformed castling field " + castling;
        return false;
    }
    if (ep != "-" && squareIndex(ep) < 0) {
        error = "malformed en-passant field " + ep;
        return false;
    }
    // What follows the four fields: the two counters of a FEN, or EPD opcodes.
    std::string rest;
    std::getline(words, rest);
    std::istringstream restWords(rest);
    std::string half, full;
    restWords >> half >> full;
    if (!full.empty() && full.back() == ';') full.pop_back();
    int halfmove = 0, fullmove = 1;
    // Both words must be numbers to count as FEN counters. With "hmvc 0; fmvn 3;" the first word
    // is "hmvc", so the opcodes are searched instead and give 0 and 3.
    if (allDigits(half) && allDigits(full)) {
        halfmove = std::stoi(half);
        fullmove = std::stoi(full);
    } else {
        int h = opcodeValue(rest, "hmvc"), f = opcodeValue(rest, "fmvn");
        if (h >= 0) halfmove = h;
        if (f >= 0) fullmove = f;
    }
    if (fullmove < 1) fullmove = 1;
    // Brackets that were given stay even when empty, so "[-]" is written back as "[]", while a
    // placement without them gets none.
    std::string hands = open == std::string::npos ? "" : "[" + hand + "]";
    opening.fen = board + hands + " " + side + " " + castling + " " + ep + " " + std::to_string(halfmove) +
                  " " + std::to_string(fullmove);
    opening.whiteToMove = side == "w";
    opening.fullmove = fullmove;
    return true;
}

bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The old contents go once the file is open. After a malformed line the vector holds the
    // positions read before it, so callers must go by the result.
    openings.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        // The carriage return counts as blank here, so an empty line of a file with CRLF endings
        // is skipped too.
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        Opening opening;
        std::string why;
        if (!parseOpening(line.substr(start), opening, why)) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        openings.push_back(opening);
    }
    if (openings.empty()) {
        error = path + ": no positions";
        return false;
    }
    return true;
}
