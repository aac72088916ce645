// The arena as a user runs it: whole bughouse games between engines, read back from the
// records it writes.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "support.h"

namespace {

const char* const FAIRY_STOCKFISH = "/usr/games/fairy-stockfish";

// The text of a game's JSON object within the summary (games are written one per line).
// A plain search: std::regex recurses once a character and runs out of stack on lines this long.
std::string gameObject(const std::string& json, int game) {
    size_t at = json.find("{\"game\":" + std::to_string(game) + ",");
    return at == std::string::npos ? "" : json.substr(at, json.find('\n', at) - at);
}

std::string field(const std::string& json, const std::string& name) {
    std::smatch m;
    std::regex pattern("\"" + name + "\":(\"[^\"]*\"|[^,}\\]]*)");
    return std::regex_search(json, m, pattern) ? m[1].str() : "";
}

std::string seatObject(const std::string& game, const std::string& seat) {
    size_t at = game.find("\"" + seat + "\":{\"name\"");
    return at == std::string::npos ? "" : game.substr(at, game.find('}', at) - at);
}

std::string arenaCommand(const std::string& seats, const std::string& options) {
    return std::string(QBARENA_BIN) + seats + " " + options;
}

std::string ourSeats(const char* const names[4]) {
    static const char* const SEATS[4] = {"A-white", "A-black", "B-white", "B-black"};
    std::string text;
    for (int s = 0; s < 4; s++)
        text += std::string(" -seat ") + SEATS[s] + " name=" + names[s] + " cmd=" + QUILLBRAE_BIN;
    return text;
}

}  // namespace

// Two games of four of our engines at a short time control; the second with the seats rotated.
TEST(Arena, FourOfOurEnginesPlayWholeGames) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    const char* const names[4] = {"qa", "qb", "qc", "qd"};
    CommandResult r = runCommand(arenaCommand(ourSeats(names), "-games 2 -concurrency 2 -tc 8+0.1 -json " +
                                                                   scratch.path + "/games.json -bpgn " + scratch.path +
                                                                   "/games.bpgn -dir " + scratch.path + "/run"));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string json = scratch.read("games.json"), bpgn = scratch.read("games.bpgn");
    for (int game = 1; game <= 2; game++) {
        std::string g = gameObject(json, game);
        ASSERT_FALSE(g.empty()) << json;
        std::string a = field(g, "A"), b = field(g, "B"), winner = field(g, "winner");
        // One result for the team: team 1 has White on A and Black on B.
        const std::map<std::string, std::pair<std::string, std::string>> boards = {
            {"1", {"\"1-0\"", "\"0-1\""}}, {"2", {"\"0-1\"", "\"1-0\""}}, {"0", {"\"1/2-1/2\"", "\"1/2-1/2\""}}};
        ASSERT_TRUE(boards.count(winner)) << g;
        EXPECT_EQ(std::make_pair(a, b), boards.at(winner)) << g;
        std::string termination = field(g, "termination");
        EXPECT_TRUE(std::regex_match(termination, std::regex("\"(checkmate|flag|resignation|ply limit|stalemate)\"")))
            << g;
        // Partners talk: our engines greet each other through the arena.
        EXPECT_NE(g.find("\"ptells\":[{\"from\""), std::string::npos) << g;
        int moves = 0;
        for (const char* seat : {"A-white", "A-black", "B-white", "B-black"}) {
            std::string s = seatObject(g, seat);
            moves += std::stoi(field(s, "moves"));
            EXPECT_NE(field(s, "ptellsReceived"), "0") << s;
        }
        std::smatch plies;
        ASSERT_TRUE(std::regex_search(g, plies, std::regex("\"plies\":\\{\"A\":(\\d+),\"B\":(\\d+)\\}")));
        EXPECT_EQ(moves, std::stoi(plies[1]) + std::stoi(plies[2]));
        EXPECT_GT(std::stoi(plies[1]), 4);
        EXPECT_GT(std::stoi(plies[2]), 4);
    }
    // Game 2 swaps the colours: qa (given A-white) plays Black on board A.
    EXPECT_NE(bpgn.find("[Round \"1\"]\n[WhiteA \"qa\"]\n[BlackA \"qb\"]\n[WhiteB \"qc\"]\n[BlackB \"qd\"]"),
              std::string::npos) << bpgn;
    EXPECT_NE(bpgn.find("[Round \"2\"]\n[WhiteA \"qb\"]\n[BlackA \"qa\"]\n[WhiteB \"qd\"]\n[BlackB \"qc\"]"),
              std::string::npos) << bpgn;
    // Every move of both boards is in the record, in SAN with its clock, both boards interleaved.
    const std::regex movePattern("\\d+[AaBb]\\. \\S+\\{[\\d.]+\\}");
    const std::regex pliesPattern("\"plies\":\\{\"A\":(\\d+),\"B\":(\\d+)\\}");
    size_t recorded = std::distance(std::sregex_iterator(bpgn.begin(), bpgn.end(), movePattern), std::sregex_iterator());
    int plies = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pliesPattern); it != std::sregex_iterator(); ++it)
        plies += std::stoi((*it)[1]) + std::stoi((*it)[2]);
    EXPECT_EQ(recorded, size_t(plies)) << bpgn;
    EXPECT_TRUE(std::regex_search(bpgn, std::regex("1A\\. [^\\n]* 1B\\. |1B\\. [^\\n]* 1A\\. "))) << bpgn;
    EXPECT_FALSE(std::regex_search(bpgn, std::regex("[AaBb]\\. [a-h][1-8][a-h][1-8]"))) << bpgn;
    EXPECT_NE(json.find("\"score\":{\"games\":2,"), std::string::npos) << json;
    // As on a server, each of the opponent's moves comes with the board's holdings after it.
    std::string dialogue = scratch.read("run/game-1/A-black/arena-dialogue.txt");
    const std::regex told("> usermove \\S+\n"), toldWithHolding("> usermove \\S+\n *[\\d.]+ > holding \\[\\w*\\] \\[\\w*\\]\n");
    auto count = [&](const std::regex& pattern) {
        return std::distance(std::sregex_iterator(dialogue.begin(), dialogue.end(), pattern), std::sregex_iterator());
    };
    EXPECT_GT(count(told), 3) << dialogue;
    EXPECT_EQ(count(told), count(toldWithHolding)) << dialogue;
}

// Whatever one seat does wrong ends the game on both boards, lost for its team; what it is
// told is what a server tells an engine.
TEST(Arena, OneSeatEndsTheGameOnBothBoards) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    std::string fake = scratch.path + "/fake.sh";
    {
        std::ofstream script(fake);
        script << "#!/bin/sh\n"
                  "# Plays White on board B as told by its argument, and writes down what it hears.\n"
                  "while read -r line; do\n"
                  "  printf '%s\\n' \"$line\" >> input.log\n"
                  "  case \"$line\" in\n"
                  "    protover*) [ $1 = silent ] || echo 'feature usermove=1 name=1 myname=\"fake one\" done=1' ;;\n"
                  "    go) case $1 in\n"
                  "        silent) echo 'tellics ptell sit'; echo 'tellics say hello' ;;\n"
                  "        illegal) echo 'move e2e5' ;;\n"
                  "        crash) exit 3 ;;\n"
                  "        resign) echo 'resign' ;;\n"
                  "        flood) awk 'BEGIN { for (i = 0; i < 40000; i++) printf \"tellics say flood \\377 %d\\n\", i }'\n"
                  "               echo 'resign' ;;\n"
                  "      esac ;;\n"
                  "    quit) exit 0 ;;\n"
                  "  esac\n"
                  "done\n";
    }
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    const struct {
        const char* mode;
        const char* termination;
    } cases[] = {
        {"silent", "flag"},
        {"illegal", "illegal move"},
        {"crash", "crash"},
        {"resign", "resignation"},
        {"flood", "resignation"},
    };
    for (const auto& c : cases) {
        std::string run = scratch.path + "/" + c.mode;
        // Board A plays at the classic style's slower bughouse pace, so that it cannot end in a mate
        // before the silent seat's three seconds are up.
        const std::string paced = std::string("\"cmd=") + QUILLBRAE_BIN + " -style classic\"";
        std::string seats = " -seat A-white name=qa " + paced + " -seat A-black name=qb " + paced +
                            " -seat B-white name=fake \"cmd=" + fake + " " + c.mode +
                            "\" -seat B-black name=qd cmd=" + QUILLBRAE_BIN;
        CommandResult r = runCommand(arenaCommand(seats, "-games 1 -tc 3+0 -json " + run + ".json -dir " + run));
        std::string json = scratch.read(std::string(c.mode) + ".json"), g = gameObject(json, 1);
        ASSERT_FALSE(g.empty()) << r.output;
        EXPECT_EQ(field(g, "termination"), "\"" + std::string(c.termination) + "\"") << g;
        EXPECT_EQ(field(g, "culprit"), "\"B-white\"") << g;
        EXPECT_EQ(field(g, "winner"), "1") << g;
        EXPECT_EQ(field(g, "A"), "\"1-0\"") << g;
        EXPECT_EQ(field(g, "B"), "\"0-1\"") << g;
        // Board A stopped with board B, well before its own clocks ran out.
        EXPECT_LT(std::stol(field(g, "wallMs")), 5000) << g;
        bool fault = std::string(c.mode) == "illegal" || std::string(c.mode) == "crash";
        EXPECT_EQ(r.status, fault ? 1 : 0) << r.output;
        std::string heard = scratch.read(std::string(c.mode) + "/game-1/B-white/input.log");
        // The silent one offers no features, so it gets protocol 1.
        bool protocol1 = std::string(c.mode) == "silent";
        for (const char* line : {protocol1 ? "xboard\nprotover 2\nnew\n" : "xboard\nprotover 2\naccepted usermove\n",
                                 "\nvariant bughouse\n", "\nlevel 0 0:03 0\n", "\nname qd\n", "\npartner qb\n",
                                 "\nholding [] []\n", "\notim 300\ngo\n"})
            EXPECT_NE(heard.find(line), std::string::npos) << c.mode << ": " << line << " in\n" << heard;
        if (std::string(c.mode) == "silent") {
            // Its partner's greeting reached it; its own ptell reached the partner, its other
            // server line is kept in the record.
            EXPECT_NE(heard.find("\nptell Hi."), std::string::npos) << heard;
            // The winners are named by their players, in what the engines are told and in the game line.
            EXPECT_NE(heard.find("\nresult 0-1 {qa & qd win: fake lost on time on board B}\n"), std::string::npos) << heard;
            EXPECT_NE(r.output.find("game 1: qa & qd win: fake lost on time on board B | qa & qd - qb & fake | 1-0 0-1"),
                      std::string::npos) << r.output;
            EXPECT_NE(g.find("{\"from\":\"B-white\",\"to\":\"A-black\",\"text\":\"sit\""), std::string::npos) << g;
            EXPECT_NE(g.find("\"text\":\"say hello\""), std::string::npos) << g;
            EXPECT_EQ(field(seatObject(g, "B-white"), "flags"), "1") << g;
        }
        if (std::string(c.mode) == "flood") {
            // Only the latest of a flood is kept, with a count of what was cut, and a byte that
            // is not UTF-8 is replaced.
            size_t kept = 0;
            for (size_t at = g.find("say flood "); at != std::string::npos; at = g.find("say flood ", at + 1)) kept++;
            long cut = std::stol(field(seatObject(g, "B-white"), "messagesCut"));
            EXPECT_GT(cut, 10000);
            EXPECT_EQ(kept + size_t(cut), 40000u);
            EXPECT_NE(g.find("\"text\":\"say flood \xef\xbf\xbd 39999\""), std::string::npos);
            EXPECT_EQ(json.find('\xff'), std::string::npos);
            EXPECT_EQ(field(seatObject(g, "A-white"), "messagesCut"), "0") << g;
        }
    }
}

// What is wrong on the command line is said before any game starts, and the usage is there when asked.
TEST(Arena, TheCommandLineIsCheckedBeforeAnyGame) {
    Scratch scratch;
    const char* const names[4] = {"qa", "qb", "qc", "qd"};
    std::string seats = ourSeats(names), run = " -dir " + scratch.path + "/run";
    const struct {
        std::string options, message;
    } refused[] = {
        {"-web 99999", "qbarena: a port is from 1 to 65535: 99999"},
        {"-web 0", "qbarena: a port is from 1 to 65535: 0"},
        {"-bpgn " + scratch.path + "/missing/games.bpgn",
         "qbarena: cannot write the BPGN record " + scratch.path + "/missing/games.bpgn: No such file or directory"},
        {"-json " + scratch.path, "qbarena: cannot write the JSON record " + scratch.path + ": Is a directory"},
    };
    for (const auto& c : refused) {
        CommandResult r = runCommand(arenaCommand(seats, c.options + run + " -tc 2+0"));
        EXPECT_EQ(r.status, 2) << c.options << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.options << ": " << r.output;
        EXPECT_EQ(r.output.find("game 1:"), std::string::npos) << c.options << ": " << r.output;
    }
    // Asked for, the usage goes to standard output and is no error.
    for (const char* help : {"--help", "-h"}) {
        CommandResult r = runCommand("(" + std::string(QBARENA_BIN) + " " + help + " 2>/dev/null)");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.rfind("usage: qbarena -seat SEAT", 0), 0u) << r.output;
    }
}
