// The match runner as a user starts it.
#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

#include "support.h"

namespace {

const char* const FAIRY_STOCKFISH = "/usr/games/fairy-stockfish";

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

// Started from the engine's folder with a relative cmd= and no -dir: the engine is found
// although it runs in a fresh folder of its own, and the PGN is in SAN with Site and Date.
TEST(Qbmatch, RelativeEngineFreshFolderAndSanRecord) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    std::string binary = QUILLBRAE_BIN;
    std::string relative = "./" + binary.substr(binary.rfind('/') + 1);
    CommandResult r = runCommand("cd '" + folderOf(binary) + "' && " + QBMATCH_BIN + " -engine name=ours cmd=" +
                                 relative + " -engine name=fsf cmd=" + FAIRY_STOCKFISH +
                                 " proto=uci -games 1 -tc 2+0.05 -maxplies 60 -pgn " + scratch.path + "/games.pgn");
    EXPECT_EQ(r.status, 0) << r.output;
    std::smatch folder;
    ASSERT_TRUE(std::regex_search(r.output, folder, std::regex("engines run in (/tmp/qbmatch-\\w+)"))) << r.output;
    EXPECT_EQ(access(folder[1].str().c_str(), F_OK), 0);
    std::system(("rm -rf '" + folder[1].str() + "'").c_str());
    std::string pgn = scratch.read("games.pgn");
    EXPECT_TRUE(std::regex_search(pgn, std::regex("\\[Site \"[^\"?]+\"\\]"))) << pgn;
    EXPECT_TRUE(std::regex_search(pgn, std::regex("\\[Date \"\\d{4}\\.\\d\\d\\.\\d\\d\"\\]"))) << pgn;
    // Both first moves in SAN; no coordinate move anywhere.
    EXPECT_TRUE(std::regex_search(pgn, std::regex("\n1\\. [NBRQK]?[a-h][1-8] [NBRQK]?[a-h][1-8] "))) << pgn;
    EXPECT_FALSE(std::regex_search(pgn, std::regex(" [a-h][1-8][a-h][1-8]"))) << pgn;
}

TEST(Qbmatch, AnEngineThatCannotRunIsReportedAsSuch) {
    Scratch scratch;
    std::string script = scratch.path + "/engine.sh";
    std::system(("printf '#!/bin/sh\\n' > '" + script + "'").c_str());  // no execute bit
    const struct {
        std::string cmd, why;
    } cases[] = {
        {scratch.path + "/none", "no such file"},
        {script, "not executable"},
        {"no-such-engine-anywhere", "not found on PATH"},
    };
    for (const auto& c : cases) {
        CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=bad cmd=" + c.cmd +
                                     " -engine name=ours cmd=" + QUILLBRAE_BIN + " -games 1");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("engine bad cannot be started"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("crash"), std::string::npos) << r.output;
    }
}
