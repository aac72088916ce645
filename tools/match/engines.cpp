/*
 * Lets a match runner play engines of two protocols through one Player interface. makePlayer picks
 * the class by the protocol; start launches the process and settles variant, options and start
 * position, and must succeed before requestMove is called. requestMove takes the whole game so
 * far, sends what the engine still needs, and reads lines until a move, a refusal, an abort or the
 * deadline. On these ends a false result leaves its reason in failure, and the depth last seen
 * stays in lastDepth.
 */
#include "engines.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "xboard.h"

namespace {

// The first two words of a line.
void firstWords(const std::string& line, std::string& first, std::string& second) {
    std::istringstream words(line);
    words >> first >> second;
}

bool isNumber(const std::string& word, bool signedNumber) {
    // The index starts behind an allowed sign, so a bare "-" has no digits left and is refused.
    size_t i = signedNumber && !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i >= word.size()) return false;
    for (; i < word.size(); i++)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// The depth of an xboard thinking line "depth score time nodes pv" (the depth may carry a
// mark such as "12." or "12&"), or -1 for any other line.
int xboardDepth(const std::string& line) {
    std::istringstream in(line);
    std::string depth, score, time, nodes;
    in >> depth >> score >> time >> nodes;
    while (!depth.empty() && !std::isdigit(static_cast<unsigned char>(depth.back()))) depth.pop_back();
    // All four words must be numeric, so that ordinary chatter starting with a number is not taken
    // for thinking. Four digits at most keep std::stoi in range.
    if (!isNumber(depth, false) || depth.size() > 4 || !isNumber(score, true) || !isNumber(time, false) ||
        !isNumber(nodes, false))
        return -1;
    return std::stoi(depth);
}

// The depth of a UCI "info ... depth N ..." line, or -1.
int uciDepth(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "info") return -1;
    // The word after "depth" is read within the condition, so "info depth 12 seldepth 20" gives
    // 12; "seldepth" is a different word and does not match.
    while (in >> word)
        if (word == "depth" && in >> word) return isNumber(word, false) && word.size() <= 4 ? std::stoi(word) : -1;
    return -1;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An xboard engine keeps the game itself, so this player sends just the moves it has not seen,
// counted in sent. A protocol 2 engine is held in force mode from the set-up until the first
// request; a protocol 1 engine is not, and answers a move as soon as it arrives. Features
// announced during negotiate decide how moves, options and the start position are sent.
class XboardPlayer : public Player {
public:
    using Player::Player;
    bool start(const std::string& dir, const GameSetup& setup) override {
        if (!process.start(spec.command, dir)) return false;
        process.sendLine("xboard");
        if (spec.protocol != "xboard1") {
            process.sendLine("protover 2");
            if (!negotiate()) return false;
        }
        // These refusals come before "new", because an engine that ignored the position or an
        // option would play a different game from the one asked for.
        if (protocol == 1 && !setup.fen.empty()) {
            failure = "speaks protocol 1, which has no way to set up a start position";
            return false;
        }
        if (protocol == 1 && !spec.options.empty()) {
            failure = "speaks protocol 1, which has no options";
            return false;
        }
        if (protocol == 2 && !setup.fen.empty() && !setboard) {
            failure = "announces no setboard, so it cannot take a start position";
            return false;
        }
        process.sendLine("new");
        process.sendLine("variant " + setup.variant);
        process.sendLine(levelCommand(setup.baseMs, setup.incrementMs));
        process.sendLine("post");
        process.sendLine(setup.ponder ? "hard" : "easy");
        if (protocol == 1) return true;
        for (const auto& option : spec.options)
            if (!sendOption(option.first, option.second)) return false;
        // Force mode keeps the engine from answering the opening moves sent later, until "go"
        // gives it the side to move.
        process.sendLine("force");
        if (!setup.fen.empty()) process.sendLine("setboard " + setup.fen);
        // Without the ping feature there is nothing to wait for, and the set-up counts as done
        // once it is sent.
        return !ping || synchronise();
    }
    bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                     const std::atomic<bool>& abort, std::string& move) override {
        // The protocol counts in hundredths of a second: 60000 ms is sent as 6000.
        process.sendLine("time " + std::to_string(clock.myMs / 10));
        process.sendLine("otim " + std::to_string(clock.opponentMs / 10));
        // Without force mode the opponent's move itself brings the reply, so "go" is needed just
        // where there is no new move to send, as when the engine opens the game.
        if (protocol == 1 && (moves.empty() || sent == moves.size())) {
            process.sendLine("go");
        } else {
            // Black's first request has one move: it is sent, and sent becomes 1. After the reply
            // it is set to 2, so the next request, with three moves, sends moves[2] alone.
            for (; sent < moves.size(); sent++) process.sendLine((usermove ? "usermove " : "") + moves[sent]);
            // In force mode since the set-up: the first request starts the engine on its side.
            if (protocol == 2 && !playing) process.sendLine("go");
        }
        playing = true;
        lastDepth = -1;
        long long deadline = nowMs() + timeoutMs;
        std::string line;
        while (readLine(line, deadline, abort)) {
            std::string first, second;
            firstWords(line, first, second);
            if (first == "move" && !second.empty()) {
                move = canonicalMove(second);
                // The engine knows its own move already, so that one is counted as seen; sending
                // it back would be taken as the opponent's move.
                sent = moves.size() + 1;
                return true;
            }
            // "resign", or a result line that says so: "0-1 {White resigns}".
            bool result = first == "1-0" || first == "0-1";
            if (first == "resign" || (result && line.find("resign") != std::string::npos)) {
                failure = "resigns";
                return false;
            }
            if (first.rfind("Illegal", 0) == 0) {
                failure = "refused a move: " + line;
                return false;
            }
            int depth = xboardDepth(line);
            // Later thinking lines overwrite earlier ones, so what remains is the depth reported
            // last before the move.
            if (depth >= 0) lastDepth = depth;
        }
        failure = abort ? "abandoned" : process.timedOut() ? "no move in time (hang)" : "ended (crash)";
        return false;
    }

private:
    // Protocol 2 where the engine answers "protover 2" with features within 2 s (10 s once it
    // has said done=0), else protocol 1. Every feature is accepted but SAN moves.
    bool negotiate() {
        long long begin = nowMs();
        bool waitLonger = false;
        std::string line;
        for (;;) {
            // The limit counts from the start of the negotiation, not from the last line, so a
            // stream of features cannot extend it.
            long long deadline = begin + (waitLonger ? 10000 : 2000);
            if (!process.readLine(line, long(deadline - nowMs()))) {
                // Silence is no failure: protocol stays 1 if no feature came, and 2 if some came
                // without a final done=1.
                if (process.timedOut()) return true;
                failure = "ended during start-up (crash)";
                return false;
            }
            if (line.rfind("feature ", 0) != 0) continue;
            protocol = 2;
            for (const auto& kv : featurePairs(line.substr(8))) {
                const std::string &key = kv.first, &value = kv.second;
                bool on = value == "1";
                // An option value such as "Skill Level -spin 5 0 20" is cut at " -", leaving
                // "skill level" in lower case for sendOption to look up.
                if (key == "usermove") usermove = on;
                else if (key == "setboard") setboard = on;
                else if (key == "ping") ping = on;
                else if (key == "smp") smp = on;
                else if (key == "memory") memory = on;
                else if (key == "option") optionNames.insert(lowerCase(value.substr(0, value.find(" -"))));
                // Moves are exchanged in coordinate form, so san=1 is turned down, while each
                // other feature gets its "accepted".
                process.sendLine((key == "san" && on ? "rejected " : "accepted ") + key);
                if (key == "done") {
                    if (on) return true;
                    // done=0 asks for more time, which moves the limit from 2 s to 10 s.
                    waitLonger = true;
                }
            }
        }
    }
    bool sendOption(const std::string& name, const std::string& value) {
        std::string key = lowerCase(name);
        // An option the engine lists itself goes first. Otherwise "Threads" becomes the cores
        // command and "Hash" the memory command, provided the matching feature was announced; any
        // other unknown name fails the start.
        if (!optionNames.count(key) && key == "threads" && smp) return process.sendLine("cores " + value);
        if (!optionNames.count(key) && key == "hash" && memory) return process.sendLine("memory " + value);
        if (!optionNames.count(key)) {
            failure = "offers no option " + name;
            return false;
        }
        return process.sendLine("option " + name + "=" + value);
    }
    // A ping answered: everything sent before it was taken, and a refusal on the way is a failure.
    bool synchronise() {
        process.sendLine("ping 1");
        std::string line;
        while (process.readLine(line, 10000)) {
            if (line.rfind("pong", 0) == 0) return true;
            if (line.rfind("Error", 0) == 0 || line.rfind("Illegal", 0) == 0 || line.rfind("tellusererror", 0) == 0) {
                failure = "refused the set-up: " + line;
                return false;
            }
        }
        failure = process.timedOut() ? "did not answer a ping during set-up (hang)" : "ended during set-up (crash)";
        return false;
    }
    int protocol = 1;
    bool usermove = false, setboard = false, ping = false, smp = false, memory = false;
    std::set<std::string> optionNames;  // lower case
    bool playing = false;  // told to go: from now on each opponent move is answered
    size_t sent = 0;       // how many of the game's moves the engine has seen
};

// A UCI engine is told the whole position before each search, so no count of sent moves is kept.
// What does carry over between requests is the ponder search: pondering names the guessed move
// while one runs, and the next requestMove must either turn it into the real search or stop it.
class UciPlayer : public Player {
public:
    using Player::Player;
    bool start(const std::string& dir, const GameSetup& setup) override {
        if (!process.start(spec.command, dir)) return false;
        fen = setup.fen;
        ponder = setup.ponder;
        process.sendLine("uci");
        std::set<std::string> optionNames;
        std::string line;
        for (;;) {
            if (!process.readLine(line, 10000)) {
                failure = process.timedOut() ? "did not answer uci (hang)" : "ended during start-up (crash)";
                return false;
            }
            if (line.rfind("uciok", 0) == 0) break;
            // "option name Skill Level type spin ...": the name may hold blanks.
            if (line.rfind("option name ", 0) == 0) {
                size_t type = line.find(" type ");
                // "option name " is 12 characters long. In "option name Hash type spin", " type "
                // stands at 16, so 16 - 12 = 4 characters give "Hash"; without a type the name
                // runs to the end.
                optionNames.insert(lowerCase(line.substr(12, type == std::string::npos ? std::string::npos : type - 12)));
            }
        }
        process.sendLine("setoption name UCI_Variant value " + setup.variant);
        // Pondering goes ahead without this option too; it is set just where the engine offers it.
        if (ponder && optionNames.count("ponder")) process.sendLine("setoption name Ponder value true");
        for (const auto& option : spec.options) {
            if (!optionNames.count(lowerCase(option.first))) {
                failure = "offers no option " + option.first;
                return false;
            }
            process.sendLine("setoption name " + option.first + " value " + option.second);
        }
        process.sendLine("ucinewgame");
        // readyok comes after the engine has dealt with the options and the new game, so the first
        // search does not pay for that work.
        process.sendLine("isready");
        while (process.readLine(line, 10000))
            if (line.rfind("readyok", 0) == 0) return true;
        failure = process.timedOut() ? "did not answer isready (hang)" : "ended during start-up (crash)";
        return false;
    }
    bool requestMove(const std::vector<std::string>& moves, const Clock& clock, long timeoutMs,
                     const std::atomic<bool>& abort, std::string& move) override {
        long long started = nowMs(), deadline = started + timeoutMs;
        std::string ignored, ponderGuess;
        // A ponder search on the move played goes on as the real one; any other is stopped.
        bool hit = !pondering.empty() && !moves.empty() && moves.back() == pondering;
        if (!pondering.empty() && !hit) {
            process.sendLine("stop");
            // A stopped search still answers with a bestmove. It has to be read and dropped here,
            // or it would be taken for the reply to the new position.
            if (!awaitBestMove(deadline, abort, ignored, ponderGuess)) return false;
        }
        if (hit) {
            // The engine goes on with the clocks it got with "go ponder", as ponderhit carries
            // none; the clock passed to this call is not sent.
            process.sendLine("ponderhit");
        } else {
            process.sendLine(positionCommand(fen, moves));
            process.sendLine("go " + clockWords(clock));
        }
        // The ponder search is over or has become the real one, so a failure below leaves no stale
        // guess behind.
        pondering.clear();
        lastDepth = -1;
        if (!awaitBestMove(deadline, abort, move, ponderGuess)) return false;
        if (ponder && !ponderGuess.empty()) {
            std::vector<std::string> line = moves;
            line.push_back(move);
            // After e2e4 the engine answers e7e5 and expects g1f3: it then ponders on the position
            // after all three moves, as if the guess had been played.
            line.push_back(ponderGuess);
            Clock after = clock;  // as it will be once this move is charged
            // With 60000 ms left, 2000 ms spent and an increment of 1000 ms, the engine is told
            // 59000 ms. The remainder is held at zero before the increment is added.
            after.myMs = std::max(0L, clock.myMs - long(nowMs() - started)) + clock.incrementMs;
            process.sendLine(positionCommand(fen, line));
            process.sendLine("go ponder " + clockWords(after));
            pondering = ponderGuess;
        }
        return true;
    }

private:
    // The clock is kept from the engine's view, while UCI wants it by colour. An engine playing
    // Black with 50000 ms against 60000 ms gets wtime 60000 and btime 50000.
    static std::string clockWords(const Clock& clock) {
        long white = clock.whiteToMove ? clock.myMs : clock.opponentMs;
        long black = clock.whiteToMove ? clock.opponentMs : clock.myMs;
        long whiteInc = clock.whiteToMove ? clock.incrementMs : clock.opponentIncrementMs;
        long blackInc = clock.whiteToMove ? clock.opponentIncrementMs : clock.incrementMs;
        return "wtime " + std::to_string(white) + " btime " + std::to_string(black) + " winc " +
               std::to_string(whiteInc) + " binc " + std::to_string(blackInc);
    }
    // Reads up to "bestmove MOVE [ponder GUESS]", noting the depth of the thinking lines.
    bool awaitBestMove(long long deadline, const std::atomic<bool>& abort, std::string& move, std::string& guess) {
        std::string line;
        while (readLine(line, deadline, abort)) {
            std::istringstream words(line);
            std::string first, second, third, fourth;
            words >> first >> second >> third >> fourth;
            if (first == "bestmove") {
                // An engine that finds no legal move answers "(none)" or nothing, which must not
                // pass as a move.
                if (second.empty() || second == "(none)") {
                    failure = "no move";
                    return false;
                }
                move = canonicalMove(second);
                // The guess is put into canonical form, because the next request compares it as
                // text with the move really played.
                guess = third == "ponder" && !fourth.empty() ? canonicalMove(fourth) : "";
                return true;
            }
            int depth = uciDepth(line);
            if (depth >= 0) lastDepth = depth;
        }
        failure = abort ? "abandoned" : process.timedOut() ? "no move in time (hang)" : "ended (crash)";
        return false;
    }
    std::string fen;
    bool ponder = false;
    std::string pondering;  // the opponent's move the engine ponders on, if it does
};

}  // namespace

// Waits in slices of at most 100 ms, so that setting abort ends a long wait soon. Lines that
// arrive are handed on at once, and the caller's deadline covers all its calls together.
bool Player::readLine(std::string& line, long long deadline, const std::atomic<bool>& abort) {
    for (;;) {
        if (abort) return false;
        long left = long(std::max(0LL, deadline - nowMs()));
        if (process.readLine(line, std::min(left, 100L))) return true;
        // A slice that timed out is tried again while time remains; with 100 ms or less left it
        // was the last one. An ended process gives false without timedOut, which lets callers tell
        // a crash from a hang.
        if (!process.timedOut() || left <= 100) return false;
    }
}

std::unique_ptr<Player> makePlayer(const EngineSpec& spec) {
    if (spec.protocol == "uci") return std::make_unique<UciPlayer>(spec);
    // Any protocol other than "uci" is played as xboard; "xboard1" also skips the negotiation and
    // so stays at protocol 1.
    return std::make_unique<XboardPlayer>(spec);
}
