// The match runner as a user starts it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sys/stat.h>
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

namespace {

int count(const std::string& text, const std::regex& pattern) {
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// Processes whose working folder is below dir: engines qbmatch left running.
int processesIn(const std::string& dir) {
    int found = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    while (dirent* entry = proc ? readdir(proc.get()) : nullptr) {
        char cwd[4096];
        std::string link = std::string("/proc/") + entry->d_name + "/cwd";
        ssize_t n = readlink(link.c_str(), cwd, sizeof cwd - 1);
        if (n > 0 && std::string(cwd, size_t(n)).rfind(dir + "/", 0) == 0) found++;
    }
    return found;
}

const char* const BLACK_TO_MOVE = "rnbqkbnr/pppp1ppp/8/8/3pP3/5N2/PPP2PPP/RNBQKB1R[p] b KQkq - 1 3";

}  // namespace

// From a start position, both ways round: each engine gets it (setboard under protocol 2,
// position fen under UCI) with its options and command-line words, and the record says so.
TEST(Qbmatch, OpeningsOptionsAndArgumentsReachTheEngines) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    std::ofstream(scratch.path + "/start.epd") << BLACK_TO_MOVE << ";\n";
    // A wrapper that notes its arguments and runs our engine.
    std::string wrapper = scratch.path + "/our engine.sh";
    std::ofstream(wrapper) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << scratch.path << "/args.txt'\nexec "
                           << QUILLBRAE_BIN << "\n";
    chmod(wrapper.c_str(), 0755);
    CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=ours \"cmd='" + wrapper +
                                 "' 'two words'\" arg=third option.Threads=1 option.Hash=16 -engine name=fsf cmd=" +
                                 FAIRY_STOCKFISH + " proto=uci option.Threads=1 option.Hash=16 -games 2 -tc 2+0.05 " +
                                 "-maxplies 24 -openings " + scratch.path + "/start.epd -pgn " + scratch.path + "/m.pgn");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(scratch.read("args.txt"), "two words\nthird\n");
    EXPECT_TRUE(std::regex_search(r.output, std::regex("game 1: ours - fsf "))) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("game 2: fsf - ours "))) << r.output;
    for (const char* name : {"ours", "fsf"})
        EXPECT_TRUE(std::regex_search(r.output, std::regex(std::string("\n") + name +
                                                           ": average depth \\d+\\.\\d, \\d\\.\\d{3} s a move over \\d+ moves")))
            << r.output;
    std::string pgn = scratch.read("m.pgn");
    EXPECT_EQ(count(pgn, std::regex("\\[SetUp \"1\"\\]\n\\[FEN \"" + std::regex_replace(BLACK_TO_MOVE, std::regex("[\\[\\]]"), "\\$&") +
                                    "\"\\]")),
              2)
        << pgn;
    // Black moves first, at move 3.
    EXPECT_EQ(count(pgn, std::regex("\n\n3\\.\\.\\. \\S+ 4\\. ")), 2) << pgn;
}

// tc= gives one engine a clock of its own (time odds): its level, and each side's increment
// in the UCI engine's go.
TEST(Qbmatch, AnEngineMayHaveAClockOfItsOwn) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    for (const char* name : {"ours", "fsf"})
        std::ofstream(scratch.path + "/" + name + ".sh")
            << "#!/bin/sh\ntee -a '" << scratch.path << "/" << name << ".in' | "
            << (std::string(name) == "ours" ? QUILLBRAE_BIN : FAIRY_STOCKFISH) << "\n";
    CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=ours cmd=\"sh " + scratch.path +
                                 "/ours.sh\" tc=4+0.2 -engine name=fsf cmd=\"sh " + scratch.path +
                                 "/fsf.sh\" proto=uci -games 1 -tc 2+0.05 -maxplies 12");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string ours = scratch.read("ours.in"), fsf = scratch.read("fsf.in");
    EXPECT_NE(ours.find("\nlevel 0 0:04 0.2\n"), std::string::npos) << ours;
    EXPECT_TRUE(std::regex_search(fsf, std::regex("\ngo wtime \\d+ btime \\d+ winc 200 binc 50\n"))) << fsf;
    EXPECT_NE(runCommand(std::string(QBMATCH_BIN) + " -engine cmd=x tc=fast -engine cmd=y").output.find(
                  "tc= takes SECONDS+INCREMENT, not fast"),
              std::string::npos);
}

// Only -ponder lets the engines think on the opponent's time: told hard, or given go ponder.
TEST(Qbmatch, EnginesPonderOnlyWhenAsked) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    // Wrappers that keep what each engine is told.
    const struct {
        const char *name, *program;
    } engines[] = {{"ours", QUILLBRAE_BIN}, {"fsf", FAIRY_STOCKFISH}};
    for (const auto& e : engines)
        std::ofstream(scratch.path + "/" + e.name + ".sh")
            << "#!/bin/sh\ntee -a '" << scratch.path << "/" << e.name << ".in' | " << e.program << "\n";
    for (const char* flag : {"", "-ponder"}) {
        std::remove((scratch.path + "/ours.in").c_str());
        std::remove((scratch.path + "/fsf.in").c_str());
        CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=ours cmd=\"sh " + scratch.path +
                                     "/ours.sh\" -engine name=fsf cmd=\"sh " + scratch.path + "/fsf.sh\" proto=uci" +
                                     " -games 1 -tc 2+0.05 -maxplies 16 " + flag);
        EXPECT_EQ(r.status, 0) << r.output;
        bool ponder = *flag != '\0';
        std::string ours = scratch.read("ours.in"), fsf = scratch.read("fsf.in");
        EXPECT_NE(ours.find(ponder ? "\nhard\n" : "\neasy\n"), std::string::npos) << ours;
        EXPECT_EQ(ours.find(ponder ? "\neasy\n" : "\nhard\n"), std::string::npos) << ours;
        EXPECT_EQ(fsf.find("\ngo ponder ") != std::string::npos, ponder) << fsf;
        // Each ponder search ends in a ponderhit or a stop before the engine's next move.
        if (ponder) {
            EXPECT_GE(count(fsf, std::regex("\n(ponderhit|stop)\n")) + 1, count(fsf, std::regex("\ngo ponder "))) << fsf;
        }
    }
}

// The match stops when the test decides; a game still in play then is neither scored nor recorded.
TEST(Qbmatch, SprtStopsTheMatchAtABound) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    // Bounds of +-0.41: the first finished game decides.
    CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=ours cmd=" + QUILLBRAE_BIN +
                                 " -engine name=fsf cmd=" + FAIRY_STOCKFISH + " proto=uci -games 20 -concurrency 2" +
                                 " -tc 2+0.05 -maxplies 30 -sprt elo0=0 elo1=800 alpha=0.4 beta=0.4 -pgn " +
                                 scratch.path + "/m.pgn");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("SPRT: LLR -?\\d+\\.\\d\\d \\(bounds -0\\.41, 0\\.41\\)\n"))) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("alpha=0.4 beta=0.4: LLR .*, H[01] accepted"))) << r.output;
    int finished = count(r.output, std::regex("game \\d+: \\S+ - \\S+ ")), abandoned = count(r.output, std::regex("game \\d+: abandoned"));
    EXPECT_GE(finished, 1);
    EXPECT_LE(finished + abandoned, 3) << r.output;
    EXPECT_EQ(count(scratch.read("m.pgn"), std::regex("\\[Event ")), finished);
}

// Set-ups an engine cannot take fail its game with the reason, not a hang or a crash, and stop
// the match: every game would fail the same way.
TEST(Qbmatch, ASetUpTheEngineCannotTakeIsNamed) {
    Scratch scratch;
    std::ofstream(scratch.path + "/start.epd") << BLACK_TO_MOVE << "\n";
    const struct {
        std::string settings, why;
    } cases[] = {
        {"option.NoSuchOption=1", "ours did not start: offers no option NoSuchOption"},
        {"proto=xboard1 -openings " + scratch.path + "/start.epd", "ours did not start: speaks protocol 1"},
    };
    for (const auto& c : cases) {
        CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=ours cmd=" + QUILLBRAE_BIN + " " +
                                     c.settings + " -engine name=other cmd=" + QUILLBRAE_BIN + " -games 4");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("game 2:"), std::string::npos) << r.output;
    }
}

// An xboard engine may resign with a result line; that ends the game, and is no fault.
TEST(Qbmatch, AResultLineThatResignsIsAResignation) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    Scratch scratch;
    std::string engine = scratch.path + "/resigner.sh";
    std::ofstream(engine) << "#!/bin/sh\nwhile read line; do case \"$line\" in\n"
                          << "protover*) echo 'feature usermove=1 setboard=1 done=1';;\n"
                          << "go) echo '0-1 {White resigns}';;\nquit) exit 0;;\nesac; done\n";
    chmod(engine.c_str(), 0755);
    CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=resigner cmd=" + engine +
                                 " -engine name=ours cmd=" + QUILLBRAE_BIN + " -games 1 -tc 2+0.05");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("game 1: resigner - ours 0-1 (resigner resigns, 0 plies)"), std::string::npos) << r.output;
}

TEST(Qbmatch, HelpAndARecordThatCannotBeWritten) {
    for (const char* flag : {"--help", "-h"}) {
        CommandResult r = runCommand(std::string(QBMATCH_BIN) + " " + flag + " 2>/dev/null");
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.output.rfind("usage: qbmatch -engine", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("-sprt"), std::string::npos) << r.output;
    }
    CommandResult r = runCommand(std::string(QBMATCH_BIN) + " -engine name=a cmd=" + QUILLBRAE_BIN +
                                 " -engine name=b cmd=" + QUILLBRAE_BIN + " -pgn /nonexistent-folder/m.pgn");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("/nonexistent-folder/m.pgn"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("game 1"), std::string::npos) << r.output;
}

// SIGINT to qbmatch, or SIGTERM to its whole process group (as a terminal's Ctrl-C reaches every
// process of its job), after a finished game: that game is on disk, complete, no game in play is
// lost by an engine, and no engine is left running.
TEST(Qbmatch, ASignalKeepsTheFinishedGames) {
    ASSERT_EQ(access(FAIRY_STOCKFISH, X_OK), 0) << "install the Debian package fairy-stockfish";
    const struct {
        const char *kill, *status, *report;
    } cases[] = {{"-INT $pid", "status 130", "stopped by signal 2"}, {"-TERM -$pid", "status 143", "stopped by signal 15"}};
    for (const auto& c : cases) {
        Scratch scratch;
        std::string out = scratch.path + "/out.txt";
        // setsid: qbmatch leads a process group of its own, as a terminal's foreground job does.
        CommandResult r = runCommand(
            "sh -c 'setsid " + std::string(QBMATCH_BIN) + " -engine name=ours cmd=" + QUILLBRAE_BIN +
            " -engine name=fsf cmd=" + FAIRY_STOCKFISH + " proto=uci -games 20 -concurrency 2 -tc 2+0.05 -maxplies 16 -dir " +
            scratch.path + "/run -pgn " + scratch.path + "/m.pgn >" + out + " 2>&1 & pid=$!; i=0; while ! grep -q \"^game [0-9]*: [a-z]\" " +
            out + " && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; kill " + c.kill + "; wait $pid; echo status $?'");
        std::string report = scratch.read("out.txt");
        EXPECT_NE(r.output.find(c.status), std::string::npos) << r.output << report;
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        int finished = count(report, std::regex("game \\d+: \\S+ - \\S+ "));
        std::string pgn = scratch.read("m.pgn");
        EXPECT_GE(finished, 1) << report;
        EXPECT_EQ(count(pgn, std::regex("\\[Event ")), finished) << pgn;
        EXPECT_EQ(count(pgn, std::regex(" (1-0|0-1|1/2-1/2)\n\n")), finished) << pgn;
        // Games cut short are abandoned, none lost by an engine or left unfinished.
        EXPECT_NE(report.find("unfinished games: 0"), std::string::npos) << report;
        EXPECT_NE(report.find("ours: 0 games lost"), std::string::npos) << report;
        EXPECT_NE(report.find("fsf: 0 games lost"), std::string::npos) << report;
        EXPECT_EQ(processesIn(scratch.path + "/run"), 0);
    }
}
