/*
 * Puts a move into one spelling, builds the UCI position line from a list of moves, and writes a
 * move as SAN. canonicalMove belongs first in that chain, because sanOf compares moves as text and
 * cuts them at fixed places: two characters for the origin, two for the target. sanOf also needs
 * the board that placementSquares fills and the legal moves in the same spelling, both taken
 * before the move is played.
 */
#include "moves.h"

#include <cctype>

std::string canonicalMove(const std::string& move) {
    std::string m = move;
    while (!m.empty() && (m.back() == '+' || m.back() == '#')) m.pop_back();
    // A drop keeps four characters and an upper-case piece letter, so "n@f3" becomes "N@f3".
    if (m.size() >= 4 && m[1] == '@') {
        m[0] = char(std::toupper(static_cast<unsigned char>(m[0])));
        return m.substr(0, 4);
    }
    // "e7e8=Q+" has lost its check mark by now; here it loses the equals sign, and only then has
    // the five characters the next step looks for, ending as "e7e8q".
    if (m.size() == 6 && m[4] == '=') m.erase(4, 1);
    if (m.size() == 5) m[4] = char(std::tolower(static_cast<unsigned char>(m[4])));
    return m;
}

std::string positionCommand(const std::vector<std::string>& moves) { return positionCommand("", moves); }

std::string positionCommand(const std::string& fen, const std::vector<std::string>& moves) {
    std::string position = fen.empty() ? "position startpos" : "position fen " + fen;
    if (!moves.empty()) {
        position += " moves";
        for (const std::string& m : moves) position += " " + m;
    }
    return position;
}

bool placementSquares(const std::string& placement, char squares[64]) {
    int rank = 7, file = 0;
    for (int i = 0; i < 64; i++) squares[i] = ' ';
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || rank == 0) return false;
            rank--;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else if (c == '~') {
            if (file == 0) return false;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            if (file >= 8) return false;
            squares[rank * 8 + file++] = c;
        } else {
            return false;
        }
    }
    // A FEN lists rank 8 first, so a full placement ends at rank index 0 with eight files counted;
    // a missing rank or a short last one is refused here.
    return rank == 0 && file == 8;
}

int squareIndex(const std::string& name) {
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return -1;
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

std::string sanOf(const std::string& move, const char squares[64], const std::vector<std::string>& legal,
                  bool givesCheck, bool mates) {
    std::string san, suffix = mates ? "#" : givesCheck ? "+" : "";
    if (move.size() >= 4 && move[1] == '@') {
        return move + suffix;
    }
    int from = squareIndex(move.substr(0, 2)), to = squareIndex(move.substr(2, 2));
    if (from < 0 || to < 0) return move;
    char piece = char(std::toupper(static_cast<unsigned char>(squares[from])));
    bool capture = squares[to] != ' ';
    // Castling is known by the king's two-file step: e1 (4) to g1 (6) gives O-O, e1 to c1 (2)
    // gives O-O-O.
    if (piece == 'K' && (to - from == 2 || from - to == 2)) return (to > from ? "O-O" : "O-O-O") + suffix;
    if (piece == 'P') {
        if (from % 8 != to % 8) {
            san = std::string(1, char('a' + from % 8)) + "x";  // a capture, en passant included
        }
        san += move.substr(2, 2);
        if (move.size() == 5) san += std::string("=") + char(std::toupper(static_cast<unsigned char>(move[4])));
        return san + suffix;
    }
    // Other pieces of the same kind that could go to the same square.
    bool sameFile = false, sameRank = false, ambiguous = false;
    for (const std::string& other : legal) {
        if (other.size() < 4 || other[1] == '@' || other == move || other.substr(2, 2) != move.substr(2, 2)) continue;
        int f = squareIndex(other.substr(0, 2));
        if (f < 0 || std::toupper(static_cast<unsigned char>(squares[f])) != piece) continue;
        ambiguous = true;
        if (f % 8 == from % 8) sameFile = true;
        if (f / 8 == from / 8) sameRank = true;
    }
    san = std::string(1, piece);
    if (ambiguous) {
        // Rooks on a1 and h1 that both reach d1 differ in file, giving Rad1. Rooks on d1 and d8
        // that both reach d4 share the file, so the rank decides: R1d4. The whole square is needed
        // when rivals share both the file and the rank.
        if (!sameFile) san += char('a' + from % 8);
        else if (!sameRank) san += char('1' + from / 8);
        else san += move.substr(0, 2);
    }
    if (capture) san += "x";
    return san + move.substr(2, 2) + suffix;
}
