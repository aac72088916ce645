// The sequences real interfaces send, from start-up to quit (tests/data/gui): each line goes over
// the pipes as the interface sends it, and each reply is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"

namespace {

// The engine's output, read line by line as it comes.
class Replies {
public:
    explicit Replies(Engine& engine) : engine_(engine) {}
    // The next line that starts with prefix (or matches pattern), skipping the lines before it;
    // empty, and the test failed, when none comes within the time. A line skipped before still
    // counts: the engine may answer one line of a run before the next has reached it ("xboard"'s
    // game-end lines before "protover 2"'s features).
    std::string await(const std::string& prefix, const std::regex* pattern, const std::string& step) {
        auto matches = [&](const std::string& line) {
            return pattern ? std::regex_match(line, *pattern) : line.rfind(prefix, 0) == 0;
        };
        for (auto it = skipped_.begin(); it != skipped_.end(); ++it) {
            if (!matches(*it)) continue;
            std::string line = *it;
            skipped_.erase(it);
            return line;
        }
        for (int waited = 0; waited < 60000; waited += 50) {
            text_ = engine_.pending(50);
            for (size_t end; (end = text_.find('\n', at_)) != std::string::npos;) {
                std::string line = text_.substr(at_, end - at_);
                at_ = end + 1;
                if (matches(line)) return line;
                skipped_.push_back(line);
            }
        }
        ADD_FAILURE() << step << ": no reply " << prefix << "\ngot: " << text_.substr(at_);
        return "";
    }
    const std::string& all() const { return text_; }

private:
    Engine& engine_;
    std::string text_;
    size_t at_ = 0;
    std::vector<std::string> skipped_;
};

// line with {bN} and {pN} replaced by the engine's Nth best and ponder moves; {pN|MOVE} is
// MOVE when the engine gave no ponder move.
std::string withMoves(const std::string& line, const std::vector<std::string>& best,
                      const std::vector<std::string>& ponder) {
    static const std::regex mark(R"(\{([bp])(\d+)(?:\|(\S+?))?\})");
    std::string out;
    size_t done = 0;
    for (std::sregex_iterator m(line.begin(), line.end(), mark), end; m != end; ++m) {
        const std::vector<std::string>& moves = (*m)[1] == "b" ? best : ponder;
        const size_t n = size_t(std::stoi((*m)[2]));
        std::string move = n >= 1 && n <= moves.size() ? moves[n - 1] : "";
        if (move.empty()) move = (*m)[3];
        EXPECT_FALSE(move.empty()) << "no move for " << m->str();
        out += line.substr(done, size_t(m->position()) - done) + move;
        done = size_t(m->position() + m->length());
    }
    return out + line.substr(done);
}

void replay(const char* name) {
    std::ifstream script(dataFile((std::string("gui/") + name).c_str()));
    ASSERT_TRUE(script) << name;
    TempDir dir;
    Engine engine(dir);
    Replies replies(engine);
    std::vector<std::string> best, ponder;
    // The replies the script awaits, which may be errors the interface provokes and ignores.
    std::multiset<std::string> awaited;
    std::string step;
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        number++;
        if (line.rfind("< ", 0) == 0) {
            const std::string sent = withMoves(line.substr(2), best, ponder);
            step = std::string(name) + ":" + std::to_string(number) + " " + sent;
            engine.send(sent + "\n");
        } else if (line.rfind("> ", 0) == 0 || line.rfind("~ ", 0) == 0) {
            const std::regex pattern(line.substr(2));
            std::string reply = replies.await(line.substr(2), line[0] == '~' ? &pattern : nullptr, step);
            awaited.insert(reply);
            if (reply.rfind("bestmove ", 0) == 0) {
                std::smatch m;
                std::regex_match(reply, m, std::regex(R"(bestmove (\S+)(?: ponder (\S+))?)"));
                best.push_back(m[1]);
                ponder.push_back(m[2]);
            }
        }
    }
    EXPECT_EQ(engine.wait(), 0) << name;
    // Every error or message in the whole output is one the script awaits.
    static const std::regex error(R"((Error|Illegal|tellusererror|info string|Cannot).*)");
    std::istringstream all(engine.pending(0));
    for (std::string line; std::getline(all, line);) {
        if (!std::regex_match(line, error)) continue;
        auto at = awaited.find(line);
        if (at == awaited.end())
            ADD_FAILURE() << name << ": " << line;
        else
            awaited.erase(at);
    }
}

}  // namespace

TEST(GuiSequences, Xboard) { replay("xboard.txt"); }
TEST(GuiSequences, PychessPlayer) { replay("pychess.txt"); }
TEST(GuiSequences, PychessHints) { replay("pychess-hints.txt"); }
TEST(GuiSequences, PychessUciPlayer) { replay("pychess-uci.txt"); }
TEST(GuiSequences, PychessUciHints) { replay("pychess-uci-hints.txt"); }
TEST(GuiSequences, CutechessUci) { replay("uci.txt"); }
