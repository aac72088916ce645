// What the web view sees of the arena and what its human seats send: the game in focus
// publishes its state here, and the server reads it and queues the person's moves and
// messages for that game.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct HumanInput {
    enum Kind { MOVE, TELL, START };  // a move, a message to the partner, or ready to play
    int seat;
    Kind kind;
    std::string text;
};

class LiveMonitor {
public:
    LiveMonitor();
    ~LiveMonitor();

    // The game side. Only the game in focus (the lowest-numbered one running) publishes.
    void gameStarted(int game);
    void gameEnded(int game, const std::string& historyEntry);
    // The state JSON, the game's history entry so far, and for each seat whether it is a
    // person's, whether the game waits for that person to start, and the moves it may play now.
    void publish(int game, const std::string& stateJson, const std::string& historyEntry, const bool human[4],
                 const bool awaiting[4], const std::vector<std::string> legal[4]);
    std::vector<HumanInput> takeInputs(int game);
    int wakeFd() const { return wakePipe[0]; }  // readable when inputs wait
    void drainWake();

    // The server side.
    std::string state();
    // Waits until a state newer than `version` or the time-out; returns the current version.
    long waitForChange(long version, long timeoutMs);
    // Ends every waitForChange at once (the server is stopping).
    void wakeWaiters();
    std::string history();
    // Empty when the input was taken, else why not.
    std::string submit(int seat, HumanInput::Kind kind, const std::string& text);

private:
    std::mutex lock;
    std::condition_variable changed;
    long version = 0;
    std::string current = "{}", currentHistory;
    std::set<int> running;
    int focus = 0;
    bool human[4] = {false, false, false, false}, awaiting[4] = {false, false, false, false};
    std::vector<std::string> legal[4];
    std::vector<HumanInput> inputs;
    std::map<int, std::string> finished;  // by game number, whatever order they end in
    int wakePipe[2] = {-1, -1};
};
