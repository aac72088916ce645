/*
 * Carries game state out to the web page's readers and people's inputs back to the games, all
 * under one mutex. publish stores the state of the game in focus and raises version, which
 * waitForChange sleeps on. submit checks an input against the seats, waiting flags and legal moves
 * last published, queues it and writes a byte to a pipe, so that a game watching the pipe can
 * fetch it with takeInputs. gameStarted has to come before a game's first publish, because focus
 * decides whose calls take effect.
 */
#include "live.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "rules.h"

LiveMonitor::LiveMonitor() {
    // Both ends are non-blocking: drainWake reads until the pipe is empty, and submit writes while
    // holding the lock, so neither may block. A failed pipe leaves -1, which the other methods
    // test before use.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
}

LiveMonitor::~LiveMonitor() {
    for (int fd : wakePipe)
        if (fd >= 0) close(fd);
}

void LiveMonitor::gameStarted(int game) {
    std::lock_guard<std::mutex> guard(lock);
    running.insert(game);
    focus = *running.begin();
}

void LiveMonitor::gameEnded(int game, const std::string& historyEntry) {
    std::lock_guard<std::mutex> guard(lock);
    running.erase(game);
    finished[game] = historyEntry;
    // The entry now stands in finished; left here as well, history() would list the game twice.
    if (game == focus) currentHistory.clear();
    // With no other game running, focus stays on the one that ended, so a last publish from it
    // still reaches the page, with an empty history entry.
    if (!running.empty()) focus = *running.begin();
    for (auto& l : legal) l.clear();
    for (bool& a : awaiting) a = false;
    version++;
    changed.notify_all();
}

void LiveMonitor::publish(int game, const std::string& stateJson, const std::string& historyEntry,
                          const bool humanSeats[4], const bool awaitingSeats[4],
                          const std::vector<std::string> legalMoves[4]) {
    std::lock_guard<std::mutex> guard(lock);
    if (game != focus) return;
    current = stateJson;
    currentHistory = running.count(game) ? historyEntry : "";
    for (int s = 0; s < 4; s++) {
        human[s] = humanSeats[s];
        awaiting[s] = awaitingSeats[s];
        legal[s] = legalMoves[s];
    }
    // A move or start taken from the page but not yet played keeps its seat's turn closed.
    for (const HumanInput& in : inputs) {
        if (in.kind == HumanInput::MOVE) legal[in.seat].clear();
        if (in.kind == HumanInput::START) awaiting[in.seat] = false;
    }
    version++;
    changed.notify_all();
}

std::vector<HumanInput> LiveMonitor::takeInputs(int game) {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<HumanInput> taken;
    if (game == focus) taken.swap(inputs);
    return taken;
}

void LiveMonitor::drainWake() {
    char bytes[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

std::string LiveMonitor::state() {
    std::lock_guard<std::mutex> guard(lock);
    return current;
}

long LiveMonitor::waitForChange(long seen, long timeoutMs) {
    std::unique_lock<std::mutex> guard(lock);
    // Comparing versions catches a change made before this call, which then returns at once, and
    // ignores spurious wake-ups.
    changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return version != seen; });
    return version;
}

void LiveMonitor::wakeWaiters() {
    std::lock_guard<std::mutex> guard(lock);
    version++;
    changed.notify_all();
}

std::string LiveMonitor::history() {
    std::lock_guard<std::mutex> guard(lock);
    std::string out = "[";
    // A size above 1 means an entry already follows the bracket, so a comma is due.
    for (const auto& entry : finished) out += (out.size() > 1 ? "," : "") + entry.second;
    if (!currentHistory.empty()) out += (out.size() > 1 ? "," : "") + currentHistory;
    return out + "]";
}

std::string LiveMonitor::submit(int seat, HumanInput::Kind kind, const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (seat < 0 || seat > 3) return "no such seat";
    if (!human[seat]) return std::string(SEAT_NAMES[seat]) + " is not a human seat";
    bool isMove = kind == HumanInput::MOVE;
    if (kind == HumanInput::START) {
        if (!awaiting[seat]) return "no game waits for " + std::string(SEAT_NAMES[seat]) + " to start";
        awaiting[seat] = false;
    } else if (text.empty()) {
        return isMove ? "no move given" : "no text given";
    }
    if (isMove) {
        if (legal[seat].empty()) return "it is not " + std::string(SEAT_NAMES[seat]) + "'s turn";
        if (std::find(legal[seat].begin(), legal[seat].end(), text) == legal[seat].end())
            return "illegal move: " + text;
        legal[seat].clear();  // one move per turn
    }
    if (text.size() > 500 || text.find_first_of("\r\n") != std::string::npos) return "text too long or not one line";
    inputs.push_back({seat, kind, text});
    if (wakePipe[1] >= 0 && write(wakePipe[1], "x", 1) < 0) {
        // the pipe is full: the game is awake already
    }
    return "";
}
