/*
 * Asks a UCI engine about a position by sending it commands and picking the answers out of its
 * text. start must succeed first; each examination then sends the position, a one-ply perft for
 * the legal moves, and "d" for the FEN and the checkers. Each reply is read to its end marker, so
 * that nothing is left over for the next question.
 */
#include "oracle.h"

#include "moves.h"

bool RulesOracle::start(const std::string& command, const std::string& variant) {
    if (!process.start({command}, "")) return false;
    process.sendLine("uci");
    process.sendLine("setoption name UCI_Variant value " + variant);
    process.sendLine("isready");
    std::string line;
    while (process.readLine(line, 10000))
        if (line == "readyok") return true;
    return false;
}

bool RulesOracle::examine(const std::vector<std::string>& moves, Examination& result) {
    return examinePosition(positionCommand(moves), result);
}

bool RulesOracle::examineFen(const std::string& fen, const std::vector<std::string>& moves, Examination& result) {
    return examinePosition(positionCommand(fen, moves), result);
}

bool RulesOracle::examinePosition(const std::string& positionLine, Examination& result) {
    process.sendLine(positionLine);
    process.sendLine("go perft 1");
    result = Examination();
    std::string line;
    for (;;) {
        if (!process.readLine(line, 10000)) return false;
        if (line.rfind("Nodes searched", 0) == 0) break;
        size_t colon = line.find(':');
        // The colon ends the move: at 4 in "e2e4: 1", at 5 in "e7e8q: 1". Other lines with a colon
        // elsewhere are passed over.
        if (colon != std::string::npos && colon >= 4 && colon <= 5)
            result.legal.insert(canonicalMove(line.substr(0, colon)));
    }
    process.sendLine("d");
    // "d" has no closing line of its own, so the readyok that follows it marks the end.
    process.sendLine("isready");
    for (;;) {
        if (!process.readLine(line, 10000)) return false;
        if (line == "readyok") break;
        if (line.rfind("Fen: ", 0) == 0) result.fen = line.substr(5);
        // "Checkers:" has nine characters; anything but blanks from index 9 on names a checking
        // piece.
        if (line.rfind("Checkers:", 0) == 0) result.inCheck = line.find_first_not_of(' ', 9) != std::string::npos;
    }
    return !result.fen.empty();
}
