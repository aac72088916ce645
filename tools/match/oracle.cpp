/*
 * Puts questions to a UCI engine run as a child process and gathers its text answers into a move
 * set, a check flag and a position string. start() has to succeed before examine() is called. Each
 * answer is read up to a known closing line, so that nothing of it is mistaken for part of the
 * next one.
 */
#include "oracle.h"

#include <sstream>

#include "engines.h"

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

bool RulesOracle::examine(const std::vector<std::string>& moves, std::set<std::string>& legal, bool& inCheck,
                          std::string& fen) {
    process.sendLine(positionCommand(moves));
    process.sendLine("go perft 1");
    legal.clear();
    std::string line;
    for (;;) {
        if (!process.readLine(line, 10000)) return false;
        if (line.rfind("Nodes searched", 0) == 0) break;
        size_t colon = line.find(':');
        // A line such as "e2e4: 1" has its colon at index 4, and a promotion like "e7e8q: 1" at
        // index 5; other lines are passed over.
        if (colon != std::string::npos && colon >= 4 && colon <= 5) legal.insert(canonicalMove(line.substr(0, colon)));
    }
    process.sendLine("d");
    // The output of "d" is read until "readyok", which marks its end.
    process.sendLine("isready");
    inCheck = false;
    fen.clear();
    for (;;) {
        if (!process.readLine(line, 10000)) return false;
        if (line == "readyok") break;
        if (line.rfind("Fen: ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string board, side, castling, ep;
            words >> board >> side >> castling >> ep;
            fen = board + " " + side + " " + castling + " " + ep;
        }
        if (line.rfind("Checkers:", 0) == 0) inCheck = line.find_first_not_of(' ', 9) != std::string::npos;
    }
    return true;
}
