#include "engines.h"

#include <cstdio>
#include <sstream>

namespace {

// The first two words of a line.
void firstWords(const std::string& line, std::string& first, std::string& second) {
    std::istringstream words(line);
    words >> first >> second;
}

class XboardPlayer : public Player {
public:
    using Player::Player;
    bool start(const std::string& dir, const std::string& variant, long baseMs, long incrementMs) override {
        if (!process.start(spec.command, dir)) return false;
        process.sendLine("xboard");
        process.sendLine("new");
        process.sendLine("variant " + variant);
        char level[64];
        std::snprintf(level, sizeof level, "level 0 %ld:%02ld %g", baseMs / 60000, baseMs / 1000 % 60,
                      incrementMs / 1000.0);
        process.sendLine(level);
        process.sendLine("post");
        return true;
    }
    bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                     std::string& move) override {
        process.sendLine("time " + std::to_string(clock.myMs / 10));
        process.sendLine("otim " + std::to_string(clock.opponentMs / 10));
        if (moves.empty() || sent == moves.size()) {
            process.sendLine("go");
        } else {
            for (; sent < moves.size(); sent++) process.sendLine(moves[sent]);
        }
        long long deadline = nowMs() + timeoutMs;
        std::string line;
        while (process.readLine(line, long(deadline - nowMs()))) {
            std::string first, second;
            firstWords(line, first, second);
            if (first == "move" && !second.empty()) {
                move = canonicalMove(second);
                sent = moves.size() + 1;
                return true;
            }
            if (first == "resign" || line.find("resign") == 0) {
                failure = "resigns";
                return false;
            }
            if (first.rfind("Illegal", 0) == 0) {
                failure = "refused a move: " + line;
                return false;
            }
        }
        failure = process.timedOut() ? "no move in time (hang)" : "ended (crash)";
        return false;
    }

private:
    size_t sent = 0;  // how many of the game's moves the engine has seen
};

class UciPlayer : public Player {
public:
    using Player::Player;
    bool start(const std::string& dir, const std::string& variant, long, long) override {
        if (!process.start(spec.command, dir)) return false;
        process.sendLine("uci");
        if (!waitFor("uciok")) return false;
        process.sendLine("setoption name UCI_Variant value " + variant);
        process.sendLine("ucinewgame");
        process.sendLine("isready");
        return waitFor("readyok");
    }
    bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                     std::string& move) override {
        process.sendLine(positionCommand(moves));
        long white = clock.whiteToMove ? clock.myMs : clock.opponentMs;
        long black = clock.whiteToMove ? clock.opponentMs : clock.myMs;
        process.sendLine("go wtime " + std::to_string(white) + " btime " + std::to_string(black) + " winc " +
                         std::to_string(clock.incrementMs) + " binc " + std::to_string(clock.incrementMs));
        long long deadline = nowMs() + timeoutMs;
        std::string line;
        while (process.readLine(line, long(deadline - nowMs()))) {
            std::string first, second;
            firstWords(line, first, second);
            if (first == "bestmove") {
                if (second.empty() || second == "(none)") {
                    failure = "no move";
                    return false;
                }
                move = canonicalMove(second);
                return true;
            }
        }
        failure = process.timedOut() ? "no move in time (hang)" : "ended (crash)";
        return false;
    }

private:
    bool waitFor(const std::string& word) {
        std::string line;
        while (process.readLine(line, 10000))
            if (line.rfind(word, 0) == 0) return true;
        return false;
    }
};

}  // namespace

std::unique_ptr<Player> makePlayer(const EngineSpec& spec) {
    if (spec.protocol == "uci") return std::make_unique<UciPlayer>(spec);
    return std::make_unique<XboardPlayer>(spec);
}
