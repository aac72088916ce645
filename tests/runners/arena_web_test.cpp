// The arena's web server as the page uses it: state, events, history, and a person's moves
// and partner messages, refused where they are not that person's to make.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "process.h"
#include "support.h"

namespace {

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A socket that has asked for the event stream; -1 when it cannot connect.
int openStream(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// How many of the streams sent their first event by the deadline.
int streamsWithAnEvent(const std::vector<int>& streams, long long deadline) {
    std::vector<std::string> got(streams.size());
    int live = 0;
    for (size_t i = 0; i < streams.size(); i++) {
        while (streams[i] >= 0 && got[i].find("event: state") == std::string::npos) {
            pollfd p{streams[i], POLLIN, 0};
            char chunk[4096];
            ssize_t n = poll(&p, 1, int(std::max(0LL, deadline - nowMs()))) > 0 ? read(streams[i], chunk, sizeof chunk) : 0;
            if (n <= 0) break;
            got[i].append(chunk, size_t(n));
        }
        live += got[i].find("event: state") != std::string::npos;
    }
    return live;
}

// Polls GET /state until it passes the check, for at most timeoutMs.
std::string stateMatching(httplib::Client& client, const std::function<bool(const std::string&)>& check,
                          int timeoutMs) {
    std::string last;
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (auto r = client.Get("/state")) {
            last = r->body;
            if (check(last)) return last;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no state matching in time; last:\n" << last;
    return last;
}

// The arena under test, and its event streams; killed and closed when a test ends early.
struct ArenaChild {
    pid_t pid = -1;
    std::vector<int> streams;
    ~ArenaChild() {
        for (int fd : streams)
            if (fd >= 0) close(fd);
        if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
};

}  // namespace

TEST(ArenaWeb, APersonPlaysASeatFromThePage) {
    Scratch scratch;
    // The person's opponent opens and then thinks for ever, so that the turn stays clear.
    std::string opponent = scratch.path + "/opponent.sh";
    {
        std::ofstream script(opponent);
        script << "#!/bin/sh\nwhile read -r line; do case \"$line\" in go) echo 'move e2e4' ;; quit) exit 0 ;; esac; done\n";
    }
    ASSERT_EQ(chmod(opponent.c_str(), 0755), 0);
    std::string opponentCommand = "cmd=" + opponent;
    int port = freePort();
    std::string portText = std::to_string(port), engine = std::string("cmd=") + QUILLBRAE_BIN;
    ArenaChild child;
    pid_t arena = child.pid = fork();
    if (arena == 0) {
        freopen((scratch.path + "/arena.log").c_str(), "w", stdout);
        execl(QBARENA_BIN, QBARENA_BIN, "-web", portText.c_str(), "-webroot", scratch.path.c_str(), "-tc", "120+0",
              "-dir", (scratch.path + "/run").c_str(), "-seat", "A-white", "name=qa", engine.c_str(), "-seat",
              "A-black", "name=qb", engine.c_str(), "-seat", "B-white", "name=qc", opponentCommand.c_str(), "-seat", "B-black",
              "name=you", "cmd=human", static_cast<char*>(nullptr));
        _exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    auto contains = [](const std::string& text) {
        return [text](const std::string& now) { return now.find(text) != std::string::npos; };
    };
    // The game waits for the person: no clock runs and nobody moves until the person presses start.
    stateMatching(client, contains("\"awaiting\":[\"B-black\"]"), 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string state = stateMatching(client, contains("\"awaiting\":[\"B-black\"]"), 1000);
    EXPECT_NE(state.find("\"started\":false"), std::string::npos) << state;
    size_t fullClocks = state.find("\"clock\":[120000,120000]");
    EXPECT_TRUE(fullClocks != std::string::npos && fullClocks != state.rfind("\"clock\":[120000,120000]")) << state;
    EXPECT_EQ(state.find("\"lastMove\":\"e2e4\""), std::string::npos) << state;
    auto started = client.Post("/start", R"({"seat":"B-black"})", "application/json");
    ASSERT_TRUE(started);
    EXPECT_EQ(started->status, 200) << started->body;
    // B-white moves first; then the person at B-black may.
    state = stateMatching(client, [](const std::string& now) {
        return std::regex_search(now, std::regex("\"B-black\":\\[\"[^\\]]+\\]"));
    }, 20000);
    EXPECT_NE(state.find("\"B-black\":{\"name\":\"you\",\"human\":true}"), std::string::npos) << state;
    // Fifty watchers' event streams, each live, take none of the workers that answer the person.
    std::vector<int>& streams = child.streams;
    for (int i = 0; i < 50; i++) streams.push_back(openStream(port));
    ASSERT_EQ(streamsWithAnEvent(streams, nowMs() + 5000), 50);
    const struct {
        const char* path;
        const char* body;
        int status;
        const char* reply;
    } posts[] = {
        {"/move", R"({"seat":"A-black","move":"e7e5"})", 400, "A-black is not a human seat"},
        {"/move", R"({"seat":"B-black","move":"e7e4"})", 400, "illegal move: e7e4"},
        {"/move", R"({"seat":"X","move":"e7e5"})", 400, "no such seat"},
        {"/move", R"({"seat":"B-black"})", 400, "no move given"},
        {"/start", R"({"seat":"B-black"})", 400, "no game waits for B-black to start"},
        {"/start", R"({"seat":"A-black"})", 400, "A-black is not a human seat"},
        {"/ptell", R"({"seat":"B-black","text":"help"})", 200, "\"ok\":true"},
        {"/move", R"({"seat":"B-black","move":"e7e5"})", 200, "\"ok\":true"},
        {"/move", R"({"seat":"B-black","move":"d7d5"})", 400, "not B-black's turn"},
    };
    for (const auto& p : posts) {
        auto r = client.Post(p.path, p.body, "application/json");
        ASSERT_TRUE(r) << p.path << " " << p.body;
        EXPECT_EQ(r->status, p.status) << p.body << ": " << r->body;
        EXPECT_NE(r->body.find(p.reply), std::string::npos) << p.body << ": " << r->body;
    }
    // The move is on the board; the message reached the partner, who answers it.
    state = stateMatching(client, contains("\"B\":{\"fen\":\"rnbqkbnr/pppp1ppp/8/4p3/"), 5000);
    stateMatching(client, [](const std::string& now) {
        size_t asked = now.find("\"text\":\"help\"");
        return asked != std::string::npos && now.find("\"from\":\"A-white\",\"to\":\"B-black\"", asked) != std::string::npos;
    }, 10000);
    auto history = client.Get("/history");
    ASSERT_TRUE(history);
    EXPECT_NE(history->body.find("\"move\":\"e7e5\""), std::string::npos) << history->body;
    EXPECT_NE(history->body.find("[BlackB \\\"you\\\"]"), std::string::npos) << history->body;
    // Without the page built (the test serves an empty folder), the page says how to build it.
    auto note = client.Get("/");
    ASSERT_TRUE(note);
    EXPECT_NE(note->body.find("make arena-web"), std::string::npos) << note->body;
    // Server-sent events: the state at once.
    std::string events;
    client.Get("/events", [&](const char* data, size_t length) {
        events.append(data, length);
        return events.find("\n\n") == std::string::npos;
    });
    EXPECT_EQ(events.rfind("event: state\ndata: {\"game\":1,", 0), 0u) << events;
    // Stopped, it ends the game and its engines and exits.
    kill(arena, SIGTERM);
    int status = -1;
    for (int waited = 0; waited < 5000 && waitpid(arena, &status, WNOHANG) == 0; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(WIFEXITED(status)) << scratch.read("arena.log");
    if (WIFEXITED(status)) child.pid = -1;
    EXPECT_NE(scratch.read("arena.log").find("the arena was stopped"), std::string::npos) << scratch.read("arena.log");
}

// An engine that writes 100 MB without a newline costs the arena a bounded memory, its record a
// capped message and its transcript a bounded file. The page keeps qbarena up after the game, so
// that its own peak memory can be read.
TEST(ArenaWeb, OutputWithoutANewlineTakesBoundedMemory) {
    Scratch scratch;
    std::string flood = scratch.path + "/flood.sh";
    {
        std::ofstream script(flood);
        script << "#!/bin/sh\nwhile read -r line; do case \"$line\" in\n"
                  "  go) printf 'tellics say '; head -c 100000000 /dev/zero | tr '\\0' x; echo; echo resign ;;\n"
                  "  quit) exit 0 ;;\nesac; done\n";
    }
    ASSERT_EQ(chmod(flood.c_str(), 0755), 0);
    std::string portText = std::to_string(freePort()), engine = std::string("cmd=") + QUILLBRAE_BIN;
    std::string floodCommand = "cmd=" + flood, json = scratch.path + "/games.json";
    ArenaChild child;
    child.pid = fork();
    if (child.pid == 0) {
        freopen((scratch.path + "/arena.log").c_str(), "w", stdout);
        // A clock long enough for the 100 MB to be written however loaded the machine.
        execl(QBARENA_BIN, QBARENA_BIN, "-web", portText.c_str(), "-tc", "60+0", "-json", json.c_str(), "-dir",
              (scratch.path + "/run").c_str(), "-seat", "A-white", "name=qa", engine.c_str(), "-seat", "A-black",
              "name=qb", engine.c_str(), "-seat", "B-white", "name=flood", floodCommand.c_str(), "-seat", "B-black",
              "name=qd", engine.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int waited = 0; waited < 90000 && scratch.read("arena.log").find("the games are over") == std::string::npos;
         waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream proc("/proc/" + std::to_string(child.pid) + "/status");
    std::string status((std::istreambuf_iterator<char>(proc)), std::istreambuf_iterator<char>());
    std::smatch peak;
    ASSERT_TRUE(std::regex_search(status, peak, std::regex("VmHWM:\\s+(\\d+) kB"))) << status << scratch.read("arena.log");
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds freed memory back, so its peak says nothing here
    EXPECT_LT(std::stol(peak[1]), 64 * 1024) << status;
#endif
    std::string game = scratch.read("games.json");
    EXPECT_NE(game.find("\"termination\":\"resignation\""), std::string::npos) << game;
    EXPECT_NE(game.find("\"text\":\"say " + std::string(1996, 'x') + "...\""), std::string::npos);
    struct stat transcript;
    ASSERT_EQ(stat((scratch.path + "/run/game-1/B-white/arena-dialogue.txt").c_str(), &transcript), 0);
    EXPECT_LT(transcript.st_size, 40 << 20);
}
