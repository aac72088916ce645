#include "driver/input.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "board/board.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "partner/movechoice.h"
#include "search/iterate.h"

int quitAtEndOfInput = 0;

constexpr int RING_SIZE = 512;
// Longest line kept; the rest of a longer one is dropped up to its newline.
constexpr int MAX_LINE = RING_SIZE - 1;

// Shared with the reader, guarded by inputLock. Lines are stored zero-terminated; a line
// may wrap from the ring's last position to position 0. The lock and the condition are
// never destroyed, so a reader still blocked when the process exits touches nothing freed.
static std::mutex& inputLock = *new std::mutex;
// Signalled when a line is completed, when room is made and when the reader ends.
static std::condition_variable& inputChanged = *new std::condition_variable;
static char inputRing[RING_SIZE];
static int inputWritePos = 0;
static int inputReadPos = 0;
static int inputStored = 0;
// Complete lines not yet taken; -1 once shutdown has begun. Read without the lock.
static std::atomic<int> inputLineCount{0};
static std::atomic<bool> inputEnded{false};
static bool readerFinished = false;

// The reader runs detached; shutdown waits for readerFinished instead of joining it.
static bool inputThreadStarted = false;
// Written at shutdown to wake the reader from its wait for standard input.
static int wakePipe[2] = {-1, -1};

static int pollCounter = 0;

// Reader side, with the lock held.
static int readerLineLength = 0;
static bool readerLastWasReturn = false;

static void waitForRoom(std::unique_lock<std::mutex>& lock) {
    inputChanged.wait(lock, [] { return inputStored < RING_SIZE || inputLineCount == -1; });
}

static void storeChar(std::unique_lock<std::mutex>& lock, char c) {
    inputRing[inputWritePos] = c;
    inputWritePos = (inputWritePos + 1) % RING_SIZE;
    inputStored++;
}

static void endLine(std::unique_lock<std::mutex>& lock) {
    if (readerLastWasReturn) {
        // A carriage return before the newline is not part of the line.
        inputRing[(inputWritePos + RING_SIZE - 1) % RING_SIZE] = '\0';
    } else {
        waitForRoom(lock);
        if (inputLineCount == -1) return;
        storeChar(lock, '\0');
    }
    readerLineLength = 0;
    readerLastWasReturn = false;
    if (inputLineCount != -1) inputLineCount++;
    inputChanged.notify_all();
}

static void readerTakes(char c) {
    std::unique_lock<std::mutex> lock(inputLock);
    if (c == '\n') {
        endLine(lock);
        return;
    }
    if (readerLineLength >= MAX_LINE) {
        readerLastWasReturn = false;
        return;
    }
    waitForRoom(lock);
    if (inputLineCount == -1) return;
    storeChar(lock, c);
    readerLineLength++;
    readerLastWasReturn = c == '\r';
}

static void inputThreadMain() {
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
            std::unique_lock<std::mutex> lock(inputLock);
            if (readerLineLength > 0) endLine(lock);
            inputEnded = true;
            inputChanged.notify_all();
            break;
        }
        readerTakes(c);
    }
    std::lock_guard<std::mutex> lock(inputLock);
    readerFinished = true;
    inputChanged.notify_all();
}

void startInputThread() {
    if (inputThreadStarted) return;
    {
        std::lock_guard<std::mutex> lock(inputLock);
        inputWritePos = inputReadPos = inputStored = 0;
        inputLineCount = 0;
    }
    if (pipe(wakePipe) != 0) wakePipe[0] = wakePipe[1] = -1;
    std::thread(inputThreadMain).detach();
    inputThreadStarted = true;
}

// Takes the oldest complete line out of the ring, logs it and runs it.
static bool takeInputLine() {
    char line[RING_SIZE];
    {
        std::lock_guard<std::mutex> lock(inputLock);
        if (inputLineCount <= 0) return false;
        int n = 0;
        while (n < RING_SIZE) {
            char c = inputRing[inputReadPos];
            inputReadPos = (inputReadPos + 1) % RING_SIZE;
            line[n++] = c;
            if (c == '\0') break;
        }
        line[RING_SIZE - 1] = '\0';
        inputStored -= n;
        if (inputStored == 0) inputReadPos = inputWritePos = 0;
        inputLineCount--;
        inputChanged.notify_all();
    }
    logInput(line);
    interpretCommand(line);
    return true;
}

// One poll without its result: the time check, then every waiting line.
static bool pollOnce() {
    if (gameBoard.budgetExpired()) interruptSearch();
    if (analyzeMode && gameInProgress) printStatusLine();
    if (!inputThreadStarted) startInputThread();
    bool ran = false;
    while (inputLineCount > 0) ran = takeInputLine() || ran;
    if (quitAtEndOfInput && inputEnded && inputLineCount == 0) shutDown();
    return ran;
}

bool pollInput() { return pollOnce(); }

void pollInputCounted() {
    if (pollCounter++ <= 20000) return;
    pollOnce();
    pollCounter = 0;
}

void waitForInput() {
    while (!pollOnce()) {
        // Wake at once for a new line, and at least every millisecond for the time check.
        std::unique_lock<std::mutex> lock(inputLock);
        inputChanged.wait_for(lock, std::chrono::milliseconds(1),
                              [] { return inputLineCount != 0; });
    }
}

void stopInputThread() {
    inputLineCount = -1;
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
