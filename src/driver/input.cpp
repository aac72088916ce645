#include "driver/input.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "board/board.h"
#include "board/game.h"
#include "driver/inputring.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "driver/thinking.h"
#include "driver/uci.h"
#include "driver/xboard2.h"
#include "engine/engine.h"
#include "partner/movechoice.h"
#include "search/host.h"
#include "search/parameters.h"
#include "search/search.h"
#include "search/threadpool.h"

InputState inputState;

// Shared with the reader, guarded by inputLock. The lock and the condition are never
// destroyed, so a reader still blocked when the process exits touches nothing freed.
static std::mutex& inputLock = *new std::mutex;
// Signalled when a line is completed, when room is made and when the reader ends.
static std::condition_variable& inputChanged = *new std::condition_variable;
static InputRing inputRing;
// Complete lines not yet taken (the ring's count, kept for reading without the lock);
// -1 once shutdown has begun.
static std::atomic<int> inputLineCount{0};
static std::atomic<bool> inputEnded{false};
static bool readerFinished = false;

// The reader runs detached; shutdown waits for readerFinished instead of joining it.
static bool inputThreadStarted = false;
// Written at shutdown to wake the reader from its wait for standard input.
static int wakePipe[2] = {-1, -1};

// Gives the ring one byte, or the end of input (end set), waiting while it is full until
// the main thread takes a line. False once shutdown has begun.
static bool readerGives(char c, bool end) {
    std::unique_lock<std::mutex> lock(inputLock);
    for (;;) {
        if (inputLineCount == -1) return false;
        if (end ? inputRing.finish() : inputRing.put(c)) break;
        inputChanged.wait(lock);
    }
    int before = inputLineCount;
    inputLineCount = inputRing.lines();
    if (inputLineCount != before) inputChanged.notify_all();
    return true;
}

// Reads the first command's word as it comes (blank lines before it do not count): "uci" means
// UCI, whose positions carry long games, so every later line is kept whole, also those read
// before the command is run.
class FirstWord {
public:
    void see(char c) {
        if (done_) return;
        if (std::isspace((unsigned char)c) && !word_.empty()) {
            done_ = true;
            if (word_ == "uci") allowLongInputLines();
        } else if (!std::isspace((unsigned char)c) && c != '\0' && word_.size() < 8) {
            word_ += c;
        }
    }

private:
    std::string word_;
    bool done_ = false;
};

static void inputThreadMain() {
    FirstWord firstWord;
    while (inputLineCount != -1) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents) break;
        char c;
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) {
            // End of input: a last line without its newline still counts.
            if (readerGives(0, true)) {
                std::lock_guard<std::mutex> lock(inputLock);
                inputEnded = true;
                inputChanged.notify_all();
            }
            break;
        }
        if (!readerGives(c, false)) break;
        firstWord.see(c);
    }
    std::lock_guard<std::mutex> lock(inputLock);
    readerFinished = true;
    inputChanged.notify_all();
}

void allowLongInputLines() {
    std::lock_guard<std::mutex> lock(inputLock);
    inputRing.allowLongLines();
}

void startInputThread() {
    if (inputThreadStarted) return;
    if (pipe(wakePipe) != 0) wakePipe[0] = wakePipe[1] = -1;
    std::thread(inputThreadMain).detach();
    inputThreadStarted = true;
}

// A line taken to run later, and whether the log and the count have it already: a line kept
// during a search is logged when it runs, one that waits for a UCI best move as it comes.
struct KeptLine {
    std::string text;
    bool noted;
};
// Lines taken during a search, to run once it is over, and UCI lines that wait for the best
// move of a go. Past MAX_WAITING_LINES a line is refused, but the ring is always read: stop,
// quit and the end of input act however many lines wait.
static std::deque<KeptLine> keptLines;

// Takes the oldest complete line out of the ring; false when there is none.
static bool takeLine(char (&line)[InputRing::SIZE]) {
    std::lock_guard<std::mutex> lock(inputLock);
    if (inputLineCount <= 0 || !inputRing.take(line)) return false;
    inputLineCount = inputRing.lines();
    inputChanged.notify_all();
    return true;
}

static bool blank(const char* line) {
    while (*line && std::isspace((unsigned char)*line)) line++;
    return !*line;
}

// What the log and the count of lines learn of a line as it is taken.
static void noteLine(const char* line) {
    logInput(line);
    if (!blank(line)) inputState.commandLinesTaken++;
}

static void runLine(const char* line) {
    noteLine(line);
    interpretCommand(line);
}

// The time and node limits of the running search.
static void checkLimits() {
    if (engine().search().timeManager.expired(engine().game.moveStartTime) || (engine().settings.nodeLimit > 0 && engine().search().total(&Search::nodes) >= engine().settings.nodeLimit)) interruptSearch(engine());
    // The first protocol's analysis status comes every few seconds, also once the search is over.
    faceReporter().looked(engine().search().statusReport());
    if (!inputThreadStarted) startInputThread();
}

static bool shutdownDue() { return (inputState.quitAtEndOfInput && inputEnded && inputLineCount == 0) || stopSignalled(); }

// Runs the kept lines in order, but for those that still wait (lineWaits), which keep their
// place. With untilMoveNow it stops after a line that makes the engine move now ("?"): the
// lines after it are answered once the move is played.
static bool runKeptLines(bool untilMoveNow) {
    bool ran = false;
    for (size_t i = 0; i < keptLines.size() && !movePending(engine());) {
        if (lineWaits(engine(), keptLines[i].text.c_str())) {
            i++;
            continue;
        }
        const KeptLine line = keptLines[i];
        keptLines.erase(keptLines.begin() + long(i));
        const int moveNowBefore = engine().chooser.moveNow;
        if (!line.noted) noteLine(line.text.c_str());
        interpretCommand(line.text.c_str());
        ran = true;
        if (untilMoveNow && engine().chooser.moveNow && !moveNowBefore) break;
    }
    return ran;
}

// Whether a kept line would run at the next poll.
static bool keptLineRuns() {
    for (const KeptLine& line : keptLines)
        if (!lineWaits(engine(), line.text.c_str())) return true;
    return false;
}

bool runKeptLines() { return runKeptLines(false); }

void refuseWaitingLine(const char* line) {
    const std::string text = line;
    if (engine().driver.uciMode)
        protocolOutput(("info string too many lines wait for the search to end; refused: " + text + "\n").c_str());
    else
        output(("Error (too many waiting lines): " + text + "\n").c_str());
}

// Lines kept whatever the number waiting: they end the engine or the analysis.
static bool endsEngine(const char* line) {
    while (*line && std::isspace((unsigned char)*line)) line++;
    auto word = [&](const char* name) {
        const size_t n = std::strlen(name);
        return std::strncmp(line, name, n) == 0 && (!line[n] || std::isspace((unsigned char)line[n]));
    };
    return word("quit") || word("exit");
}

// Keeps a line that waits though no search runs (lineWaits), noted already unless noted is
// false; one past MAX_WAITING_LINES is refused.
static void keepWaitingLine(const char* line, bool noted) {
    if (keptLines.size() < MAX_WAITING_LINES) return keptLines.push_back({line, noted});
    if (!noted) logInput(line);
    refuseWaitingLine(line);
}

void keepLine(const char* line) { keepWaitingLine(line, false); }

// One poll without its result: the time check, the kept lines that can run, then every line
// that came, each run unless it waits.
static bool pollOnce() {
    checkLimits();
    bool ran = runKeptLines(false);
    char line[InputRing::SIZE];
    // After a "?" for the search about to start, the next lines wait for its move.
    while (!movePending(engine()) && takeLine(line)) {
        if (lineWaits(engine(), line)) {
            noteLine(line);
            keepWaitingLine(line, true);
        } else {
            runLine(line);
        }
        ran = true;
    }
    if (shutdownDue()) shutDown();
    return ran;
}

// The lines that come during a search: a line that leaves the search alone runs at once unless
// lines wait before it, an answer runs at once; any other steers the search at once and is kept
// to run after it.
static void takeLinesDuringSearch() {
    char line[InputRing::SIZE];
    while (!movePending(engine()) && takeLine(line)) {
        const Steer steer = lineSteering(line);
        // An answer behind lines that end the search waits for them: they may start the analysis
        // it asks about.
        const bool behindEnding = !engine().driver.uciMode && !keptLines.empty() && engine().control.stopSearch;
        if ((steer == Steer::ANSWER && !behindEnding) || (keptLines.empty() && steer == Steer::NONE)) {
            runLine(line);
        } else if (keptLines.size() < MAX_WAITING_LINES || endsEngine(line)) {
            applySteering(engine(), steer);
            keptLines.push_back({line, false});
        } else {
            logInput(line);
            refuseWaitingLine(line);
        }
    }
    // The poll after the search shuts down.
    if (shutdownDue()) engine().control.stopSearch = 1;
}

// The look at the input from inside a search that runs on this thread (a test's, or where no
// thread of its own could be made): a sitting search's spent time, then the lines.
static void checkDuringSearch() {
    if (engine().control.timeUp.exchange(0)) interruptSearch(engine());
    if (!inputThreadStarted) startInputThread();
    takeLinesDuringSearch();
}

bool pollInput() { return pollOnce(); }

namespace {
// The search's writer and polls: the engine's output and its input. A search of the game runs
// on a thread of its own while this one takes the input; the search then looks only at its
// flags, and this thread ends a sitting search that has spent its time once the clocks end the
// sitting.
class DriverHost : public SearchHost {
public:
    void write(const char* text) override { output(text); }
    void check() override { checkDuringSearch(); }
    bool runKept() override { return runKeptLines(true); }
    bool poll() override { return pollOnce(); }
    bool lineWaiting() override { return inputLineCount > 0; }
    void runSearch(ThreadPool& thread, SearchControl& control, const std::function<void()>& search) override;

    std::atomic<bool> searching_{false};
};

void DriverHost::runSearch(ThreadPool& thread, SearchControl& control, const std::function<void()>& search) {
    control.timeUp = 0;
    if (thread.helpers() == 0 && thread.resize(1) == 0) return search();
    std::atomic<bool> done{false};
    searching_ = true;
    control.ownThread = true;
    thread.start([&](int) {
        search();
        done = true;
        inputChanged.notify_all();
    });
    while (!done) {
        if (!inputThreadStarted) startInputThread();
        if (control.timeUp.exchange(0)) interruptSearch(engine());
        takeLinesDuringSearch();
        // Wake at once for a new line, and at least every millisecond for the search's end
        // and a sitting search's time.
        std::unique_lock<std::mutex> lock(inputLock);
        if (!done) inputChanged.wait_for(lock, std::chrono::milliseconds(1));
    }
    thread.wait();
    control.ownThread = false;
    searching_ = false;
    control.timeUp = 0;
    // What the search had no look left to do is done here.
    if (control.asked.status.exchange(0)) analysisStatus(engine());
    if (control.asked.ponderHit.exchange(0))
        engine().search().takeMoveTime(control.asked.ponderMoveTime, control.asked.ponderStartMs);
}

DriverHost& theDriverHost() {
    static DriverHost host;
    return host;
}
}  // namespace

SearchHost& driverHost() { return theDriverHost(); }

bool searchRunning() { return theDriverHost().searching_; }

void awaitLine(int timeoutMs) {
    if (!inputThreadStarted) startInputThread();
    // Only this thread changes the kept lines and what they wait for.
    const bool keptToRun = keptLineRuns();
    std::unique_lock<std::mutex> lock(inputLock);
    inputChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return keptToRun || inputLineCount != 0 || (inputState.quitAtEndOfInput && inputEnded);
    });
}

void stopInputThread() {
    {
        // Under the lock, so that the reader cannot count a line over it.
        std::lock_guard<std::mutex> lock(inputLock);
        inputLineCount = -1;
    }
    if (!inputThreadStarted) return;
    inputChanged.notify_all();
    if (wakePipe[1] >= 0) {
        char wake = 0;
        while (write(wakePipe[1], &wake, 1) < 0 && errno == EINTR) {
        }
    }
    std::unique_lock<std::mutex> lock(inputLock);
    inputChanged.wait_for(lock, std::chrono::milliseconds(1000), [] { return readerFinished; });
}
