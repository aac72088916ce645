// Bughouse games between four xboard engines on two boards, told what a chess server would tell
// them, with every move judged by fairy-stockfish; optionally shown live on a web page where a
// person can take a seat.
//
//   qbarena -seat A-white name=ours cmd=build/quillbrae -seat B-black name=ours2 cmd=build/quillbrae
//           -seat A-black name=sjeng cmd=/usr/games/sjeng -seat B-white name=sjeng2 cmd=/usr/games/sjeng
//           -games 4 -tc 60+0 -concurrency 2 -bpgn games.bpgn -json games.json [-web 8080]
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "elo.h"
#include "game.h"
#include "live.h"
#include "process.h"
#include "record.h"
#include "records.h"
#include "rules.h"
#include "server.h"

namespace {

// The command line after parsing. Seats are indexed 0 to 3 as A-white, A-black, B-white, B-black,
// and given marks those that had a -seat. A port of 0 means no web page, and an empty path means
// that record is not written.
struct Options {
    SeatSpec seats[4];
    bool given[4] = {false, false, false, false};
    int games = 1, concurrency = 1, port = 0;
    ArenaSettings settings;
    std::string bpgn, json, dir, webroot;
};

// The usage on stdout with exit 0 when asked for, else on stderr after why, exit 2.
[[noreturn]] void usage(const std::string& why = "", bool asked = false) {
    if (!why.empty()) std::fprintf(stderr, "qbarena: %s\n", why.c_str());
    std::fprintf(asked ? stdout : stderr,
                 "usage: qbarena -seat SEAT name=NAME cmd=\"PATH ARGS\"|cmd=human   (for each of A-white, A-black,\n"
                 "               B-white, B-black; team 1 is A-white with B-black)\n"
                 "               [-games N] [-tc SECONDS+INC] [-concurrency K] [-bpgn FILE] [-json FILE]\n"
                 "               [-web PORT] [-webroot DIR] [-maxplies N] [-maxseconds S] [-ponder]\n"
                 "               [-dir DIR] [-oracle PATH]\n");
    std::exit(asked ? 0 : 2);
}

// Accepts whole numbers from 0 to 1000000 and otherwise exits through usage. Testing *end refuses
// trailing text such as "12x", and a value too large for long is clamped by strtol and so fails
// the upper bound.
int number(const std::string& text, const char* what) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < 0 || value > 1000000) usage(std::string("bad ") + what + ": " + text);
    return int(value);
}

void parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the option's value and moves i past it, so the loop does not read the value as an
        // option of its own.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-help" || a == "-h") usage("", true);
        if (a == "-seat") {
            int seat = seatIndex(next());
            if (seat < 0) usage("a seat is one of A-white, A-black, B-white, B-black");
            SeatSpec spec;
            // The settings of a seat run up to the next argument that starts with a dash, so name=
            // and cmd= may come in either order.
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                std::string kv = argv[++i];
                size_t eq = kv.find('=');
                if (eq == std::string::npos) usage("expected name= or cmd=: " + kv);
                std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
                if (key == "name") spec.name = value;
                else if (key == "cmd" && value == "human") spec.human = true;
                else if (key == "cmd") {
                    // The command is split at white space alone; quotes inside it have no effect,
                    // so an argument cannot contain a space.
                    std::istringstream words(value);
                    for (std::string w; words >> w;) spec.command.push_back(w);
                } else usage("unknown seat setting: " + key);
            }
            if (spec.command.empty() && !spec.human) usage(std::string(SEAT_NAMES[seat]) + " needs cmd=");
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
            // word. "/usr/games/sjeng" becomes "sjeng".
            if (spec.name.empty()) spec.name = spec.human ? "you" : spec.command[0].substr(spec.command[0].rfind('/') + 1);
            o.seats[seat] = spec;
            o.given[seat] = true;
        } else if (a == "-games") o.games = std::max(1, number(next(), "game count"));
        else if (a == "-tc") {
            std::string tc = next();
            size_t plus = tc.find('+');
            // Without a plus the whole text is the base and the increment is 0. Text that is not a
            // number reads as 0, which the test of the base refuses. "90+1.5" gives 90000 ms and
            // 1500 ms.
            double base = std::atof(tc.substr(0, plus).c_str());
            double inc = plus == std::string::npos ? 0 : std::atof(tc.substr(plus + 1).c_str());
            if (base <= 0 || inc < 0 || base > 36000 || inc > 600) usage("bad time control: " + tc);
            o.settings.baseMs = long(base * 1000);
            o.settings.incrementMs = long(inc * 1000);
        } else if (a == "-concurrency") o.concurrency = std::max(1, number(next(), "concurrency"));
        else if (a == "-bpgn") o.bpgn = next();
        else if (a == "-json") o.json = next();
        else if (a == "-web") {
            o.port = number(next(), "port");
            // Port 0 is refused because Options uses it for "no page". next() has moved i, so
            // argv[i] is the value itself.
            if (o.port < 1 || o.port > 65535) usage("a port is from 1 to 65535: " + std::string(argv[i]));
        } else if (a == "-webroot") o.webroot = next();
        else if (a == "-maxplies") o.settings.maxPlies = std::max(1, number(next(), "ply limit"));
        else if (a == "-maxseconds") o.settings.maxSeconds = number(next(), "wall-time limit");
        else if (a == "-ponder") o.settings.ponder = true;
        else if (a == "-dir") o.dir = next();
        else if (a == "-oracle") o.settings.oracle = next();
        else usage("unknown option " + a);
    }
    for (int s = 0; s < 4; s++)
        if (!o.given[s]) usage(std::string("no player for ") + SEAT_NAMES[s]);
}

// Seats rotate between games so that each player takes every seat while partners stay
// partners: the same seats, colours swapped, boards swapped, both.
int rotatedFrom(int seat, int rotation) {
    // The low bit of a seat is its colour and the high bit its board, and a rotation flips either
    // or both. Rotation 1 takes seats 0 and 3 to 1 and 2, rotation 2 takes them to 2 and 1, and
    // rotation 3 exchanges them, so partners stay on opposite colours of different boards.
    int board = seat / 2, colour = seat % 2;
    if (rotation & 1) colour ^= 1;
    if (rotation & 2) board ^= 1;
    return board * 2 + colour;
}

// A record file, open from the start of the run; error says what went wrong with it.
struct Record {
    // Stays null without a path, which turns write and close into no-ops that report success.
    std::FILE* file = nullptr;
    std::string what, path, error;
    Record(const char* kind, const std::string& where) : what(kind), path(where) {
        if (path.empty()) return;
        // Opening empties a file that is already there. main therefore creates the records after
        // it has checked the options, programs and run folder, so a mistake in those leaves an
        // earlier record intact.
        file = std::fopen(path.c_str(), "w");
        if (!file) error = "cannot write the " + what + " " + path + ": " + std::strerror(errno);
    }
    ~Record() { close(); }
    void write(const std::string& text) {
        // Flushing after each write brings out a full disk at that write and lets finished games
        // be read while others run. The first error is kept, as later ones tend to follow from it.
        if (file && (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) &&
            error.empty())
            error = "cannot write the " + what + " " + path + ": " + std::strerror(errno);
    }
    // False when some of it was not written.
    bool close() {
        // fclose can still fail on buffered data, so its result counts too.
        if (file && std::fclose(file) != 0 && error.empty())
            error = "cannot write the " + what + " " + path + ": " + std::strerror(errno);
        // The destructor calls close again after main has done so; the null pointer keeps the file
        // from being closed twice.
        file = nullptr;
        return error.empty();
    }
};

// Runs in signal context, so it does nothing beyond the one call that is made for it.
void onStopSignal(int) { requestArenaStop(); }

std::string folderOfProgram(const char* argv0) {
    std::string why, path = resolveProgram(argv0, why);
    if (path.empty()) return ".";
    return path.substr(0, path.rfind('/'));
}

}  // namespace

// Checks the whole set-up first, then plays the games on worker threads, adds up the results by
// player and writes the records. Returns 2 for a set-up or record failure, else 1 if a game was
// lost by an illegal move, crash or hang, else 0.
int main(int argc, char** argv) {
    Options o;
    parseOptions(argc, argv, o);
    bool anyHuman = false;
    for (SeatSpec& seat : o.seats) {
        if (seat.human) {
            anyHuman = true;
            continue;
        }
        // Looked up before any game, so a mistyped command ends the run here and not in the middle
        // of a match. The path found replaces the first word, and the arguments after it stay as
        // they were.
        std::string why, program = resolveProgram(seat.command[0], why);
        if (program.empty()) {
            std::fprintf(stderr, "qbarena: %s cannot be started: %s: %s\n", seat.name.c_str(), seat.command[0].c_str(),
                         why.c_str());
            return 2;
        }
        seat.command[0] = program;
    }
    std::string why;
    // This is a check alone: the setting keeps the text it was given.
    if (resolveProgram(o.settings.oracle, why).empty()) {
        std::fprintf(stderr, "qbarena: the rules oracle %s cannot be started: %s\n", o.settings.oracle.c_str(),
                     why.c_str());
        return 2;
    }
    if (anyHuman && o.port == 0) {
        std::fprintf(stderr, "qbarena: a human seat is played from the web page: give -web PORT\n");
        return 2;
    }
    // A person keeps a seat, and plays one game at a time.
    if (anyHuman) o.concurrency = 1;
    if (!prepareRunFolder(o.dir, "qbarena")) {
        std::fprintf(stderr, "qbarena: cannot make the folder %s\n", o.dir.empty() ? "in /tmp" : o.dir.c_str());
        return 2;
    }
    std::printf("engines run in %s\n", o.dir.c_str());
    // The records are opened before the first game, so that a path that cannot be written is
    // known before any game is played; the BPGN grows as each game ends.
    Record bpgn("BPGN record", o.bpgn), json("JSON record", o.json);
    for (const Record* record : {&bpgn, &json})
        if (!record->error.empty()) {
            std::fprintf(stderr, "qbarena: %s\n", record->error.c_str());
            return 2;
        }

    // Declared before the server, which holds a reference to it: locals are destroyed in reverse
    // order, so the monitor outlives the server on every return from main.
    std::unique_ptr<LiveMonitor> monitor;
    std::unique_ptr<WebServer> server;
    if (o.port > 0) {
        monitor = std::make_unique<LiveMonitor>();
        std::string root = o.webroot.empty() ? folderOfProgram(argv[0]) + "/arena-web" : o.webroot;
        server = std::make_unique<WebServer>(*monitor, root);
        std::string error = server->start(o.port);
        if (!error.empty()) {
            std::fprintf(stderr, "qbarena: %s\n", error.c_str());
            return 2;
        }
        std::printf("watch at http://127.0.0.1:%d/\n", o.port);
    }
    // Output to a pipe or file is buffered, and without this the folder and page address could
    // stay unseen while the games run.
    std::fflush(stdout);
    // From here Ctrl-C or SIGTERM asks the games to end, and main goes on to the totals and
    // records instead of dying at once.
    struct sigaction stopAction = {};
    stopAction.sa_handler = onStopSignal;
    sigaction(SIGINT, &stopAction, nullptr);
    sigaction(SIGTERM, &stopAction, nullptr);

    // Sized before the threads start, so workers store into separate elements and the vectors
    // never reallocate under them. An element left untouched keeps game 0, the mark of a game not
    // played.
    std::vector<GameOutcome> outcomes(size_t(o.games));
    std::vector<int> rotations(size_t(o.games));
    std::atomic<int> nextGame{0};
    std::mutex printing;
    auto worker = [&]() {
        // The stop test comes first, so no new number is drawn once a stop is asked for. The
        // atomic increment gives a game to one worker; each worker ends when it draws a number
        // past the last.
        for (int g; !arenaStopping() && (g = nextGame++) < o.games;) {
            // Four games in a row go through all four rotations, so a multiple of four gives each
            // player the seats equally often. A person stays in the chosen seat.
            int rotation = anyHuman ? 0 : g % 4;
            rotations[size_t(g)] = rotation;
            SeatSpec seats[4];
            // In the second game, rotation 1, the player given for A-white moves to A-black and
            // its partner from B-black to B-white.
            for (int s = 0; s < 4; s++) seats[rotatedFrom(s, rotation)] = o.seats[s];
            std::string folder = o.dir + "/game-" + std::to_string(g + 1);
            GameOutcome outcome = playArenaGame(g + 1, o.games, seats, o.settings, folder, monitor.get());
            // Held for the report and the record but not during play, so games overlap while their
            // lines and BPGN entries do not mix.
            std::lock_guard<std::mutex> guard(printing);
            std::printf("game %d: %s | %s - %s | %s (%d + %d plies, %.0f s)\n", g + 1, outcome.detail.c_str(),
                        (outcome.seats[0].name + " & " + outcome.seats[3].name).c_str(),
                        (outcome.seats[1].name + " & " + outcome.seats[2].name).c_str(),
                        (outcome.resultA + " " + outcome.resultB).c_str(), outcome.plies[0], outcome.plies[1],
                        outcome.wallMs / 1000.0);
            std::fflush(stdout);
            // With several workers the games enter this record in the order they end, whereas the
            // JSON record below follows their numbers.
            if (outcome.game > 0) bpgn.write(bpgnOf(outcome, o.settings) + "\n");
            // Moved last, because the report and the BPGN entry above still read the outcome.
            outcomes[size_t(g)] = std::move(outcome);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::min(o.concurrency, o.games); t++) threads.emplace_back(worker);
    // The totals below read outcomes and rotations without a lock, which is sound once all workers
    // have been joined.
    for (auto& t : threads) t.join();

    // The score of the teams as given (team 1: the players named for A-white and B-black).
    double points[2] = {0, 0};
    // Games with a result, and the games lost through a fault, counted by the seat a player was
    // given on the command line.
    int decided = 0, faults[4] = {0, 0, 0, 0};
    std::map<std::string, int> endings;
    struct Totals {
        long long moves = 0, usedMs = 0, waitingMs = 0, sittingMs = 0;
        int flags = 0, sent = 0, received = 0;
    } totals[4];
    for (int g = 0; g < o.games; g++) {
        const GameOutcome& out = outcomes[size_t(g)];
        if (out.game == 0) continue;  // not played: the arena was stopped
        endings[out.termination]++;
        // Which team as given sits at team 1's seats in this game.
        // A rotation is its own inverse: seat s holds the player given for rotatedFrom(s).
        int rotation = rotations[size_t(g)];
        // An index, 0 or 1. In rotation 1, seat 0 holds the player given for A-black, who belongs
        // to the second team, so this is 1.
        int givenTeamAtSeats1 = teamOfSeat(rotatedFrom(0, rotation));
        for (int s = 0; s < 4; s++) {
            // Seat statistics belong to the seat in this game; they are added to the player who
            // sat there, whatever the rotation.
            int given = rotatedFrom(s, rotation);
            const SeatStats& st = out.seats[s];
            Totals& t = totals[given];
            t.moves += st.moves;
            t.usedMs += st.usedMs;
            t.waitingMs += st.waitingMs;
            t.sittingMs += st.sittingMs;
            t.flags += st.flags;
            t.sent += st.ptellsSent;
            t.received += st.ptellsReceived;
            // The termination has to be tested as well, since a culprit is also named for ordinary
            // losses, which are no fault of the program.
            if (out.culprit == s && (out.termination == "illegal move" || out.termination == "crash" ||
                                     out.termination == "hang"))
                faults[given]++;
        }
        // Placed after the sums above: a game broken off without a result still counts in the
        // time, move and ending totals, but not in the score.
        if (out.resultA == "*") continue;
        decided++;
        if (out.winner == 0) {
            points[0] += 0.5;
            points[1] += 0.5;
        } else {
            int winnerSeatTeam = out.winner - 1;
            // In rotation 1 the value for team 1's seats is 1. A win by winner 1 then gives
            // points[1] a point, and a win by winner 2 gives points[0] one.
            int givenWinner = winnerSeatTeam == 0 ? givenTeamAtSeats1 : 1 - givenTeamAtSeats1;
            points[givenWinner] += 1;
        }
    }
    EloEstimate elo = estimateElo(points[0], decided);
    std::string team1 = o.seats[0].name + " & " + o.seats[3].name, team2 = o.seats[1].name + " & " + o.seats[2].name;
    std::printf("\n%s vs %s: %.1f - %.1f in %d games", team1.c_str(), team2.c_str(), points[0], points[1], decided);
    if (decided > 0) std::printf("  score %.1f%%  %s", 100 * elo.score, eloText(elo).c_str());
    std::printf("\n");
    for (const auto& e : endings) std::printf("  %3d x %s\n", e.second, e.first.c_str());
    for (int s = 0; s < 4; s++) {
        const Totals& t = totals[s];
        std::printf("%s (%s): %lld moves, %.1f s used, %.1f s waiting without a move, %.1f s sitting, %d flags, "
                    "%d ptells sent, %d received, %d games lost by an illegal move, crash or hang\n",
                    o.seats[s].name.c_str(), SEAT_NAMES[s], t.moves, t.usedMs / 1000.0, t.waitingMs / 1000.0,
                    t.sittingMs / 1000.0, t.flags, t.sent, t.received, faults[s]);
    }
    // Counts games broken off without a result together with those never started: 10 games asked
    // for and 6 decided print 4.
    std::printf("unfinished games: %d\n", o.games - decided);

    if (json.file) {
        std::ostringstream out;
        out << "{\"games\":[";
        // A flag rather than the index decides on the comma, because unplayed games are skipped
        // and the first one written need not be at index 0.
        bool firstGame = true;
        for (const GameOutcome& g : outcomes) {
            if (g.game == 0) continue;
            out << (firstGame ? "\n" : ",\n") << gameJson(g);
            firstGame = false;
        }
        out << "],\n\"teams\":[";
        for (int t = 0; t < 2; t++) {
            // Partners sit on different boards with opposite colours: seats 0 and 3, then 1 and 2.
            int first = t == 0 ? 0 : 1, second = t == 0 ? 3 : 2;
            out << (t ? "," : "") << "{\"team\":" << t + 1 << ",\"players\":[" << jsonString(o.seats[first].name) << ","
                << jsonString(o.seats[second].name) << "],\"score\":" << points[t] << "}";
        }
        // The Elo figures are written as null when they are not known, which keeps the JSON valid
        // where no finite number exists.
        out << "],\n\"score\":{\"games\":" << decided << ",\"team1\":" << points[0] << ",\"team2\":" << points[1]
            << ",\"percent\":" << 100 * elo.score << ",\"elo\":" << (elo.pointKnown ? std::to_string(elo.elo) : "null")
            << ",\"eloLow\":" << (elo.lowKnown ? std::to_string(elo.low) : "null")
            << ",\"eloHigh\":" << (elo.highKnown ? std::to_string(elo.high) : "null")
            << ",\"text\":" << jsonString(eloText(elo)) << "},\n\"players\":{";
        // Keyed by the seat given on the command line, not by the seats taken in the rotated
        // games.
        for (int s = 0; s < 4; s++) {
            const Totals& t = totals[s];
            out << (s ? "," : "") << jsonString(SEAT_NAMES[s]) << ":{\"name\":" << jsonString(o.seats[s].name)
                << ",\"moves\":" << t.moves << ",\"timeUsedMs\":" << t.usedMs << ",\"waitingMs\":" << t.waitingMs
                << ",\"sittingMs\":" << t.sittingMs << ",\"flags\":" << t.flags << ",\"ptellsSent\":" << t.sent
                << ",\"ptellsReceived\":" << t.received << ",\"faults\":" << faults[s] << "}";
        }
        out << "}}\n";
        json.write(out.str());
    }
    int status = 0;
    // Closed here and not left to the destructors, so that a late write error can still change the
    // exit status, and so that both files are complete while the page stays up.
    for (Record* record : {&bpgn, &json})
        if (!record->close()) {
            std::fprintf(stderr, "qbarena: %s\n", record->error.c_str());
            status = 2;
        }
    // The page keeps showing the last game until qbarena is stopped.
    if (server) {
        std::printf("the games are over; the page stays up until qbarena is stopped (Ctrl-C)\n");
        // The wait below can last indefinitely, so the message has to go out first.
        std::fflush(stdout);
        server->waitForStop();
        server->stop();
    }
    int faultCount = faults[0] + faults[1] + faults[2] + faults[3];
    // A record that could not be written outranks faults in play: with both, the status is 2.
    return status != 0 ? status : faultCount > 0 ? 1 : 0;
}
