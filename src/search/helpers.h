// The threads that search beside a main search, each with a Search of its own on the same
// root: they fill the shared table for the main search, and write, poll and decide nothing.
// Each completed iteration of a helper is offered to the main search, which may take the
// deepest as its own instead of searching that depth again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/counter.h"
#include "search/search.h"
#include "search/threadpool.h"

// The moves that the threads of a parallel search are searching now, by position and move, so
// that another thread at the same node takes its other moves first. A slot holds one key; a
// collision only costs an order.
class BusyMoves {
public:
    static uint64_t keyOf(uint64_t position, int side, Move move) {
        return (position ^ (uint64_t(move) << 1 | uint64_t(side)) * 0x9E3779B97F4A7C15ULL) | 1;
    }
    bool busy(uint64_t key) const { return slotOf(key).load(std::memory_order_relaxed) == key; }
    void enter(uint64_t key) { slotOf(key).store(key, std::memory_order_relaxed); }
    void leave(uint64_t key) {
        uint64_t expected = key;
        slotOf(key).compare_exchange_strong(expected, 0, std::memory_order_relaxed);
    }

private:
    static constexpr uint64_t SLOTS = 1 << 14;
    std::atomic<uint64_t>& slotOf(uint64_t key) { return slots_[(key >> 1) & (SLOTS - 1)]; }
    const std::atomic<uint64_t>& slotOf(uint64_t key) const { return slots_[(key >> 1) & (SLOTS - 1)]; }
    std::atomic<uint64_t> slots_[SLOTS] = {};
};

// A helper's completed iteration: its depth, score and line from the root.
struct HelperIteration {
    int iteration = 0;
    int score = 0;
    int length = 0;
    Move line[MAX_SEARCH_PLY] = {};
};

class SearchHelpers {
public:
    SearchHelpers();
    // Stops the helpers and ends their threads.
    ~SearchHelpers();
    SearchHelpers(const SearchHelpers&) = delete;
    SearchHelpers& operator=(const SearchHelpers&) = delete;

    // Starts count helpers on the main search's board, history and limits, after stopping any
    // that still run. Returns how many run: fewer if the system gives fewer threads.
    int start(const Search& main, int count);
    // Stops the running helpers and waits for them: each sees stopSearch raised at its next
    // node, and it is put back as it was.
    void stop();
    bool running() const { return running_; }

    // The sum over the helpers of one of their counts (nodes, table hits...) since the start.
    int64_t sum(Counter Search::*count) const;

    // A helper has completed an iteration; it is kept when it is deeper than any before.
    void report(int iteration, int score, const Move* line, int length);
    // The deepest iteration a helper has completed since the start, 0 for none: cheap to poll.
    int deepest() const { return deepest_.load(std::memory_order_acquire); }
    // The deepest completed iteration; false when there is none.
    bool deepestResult(HelperIteration& out);
    // The iteration the main search is on, for the helpers to keep up with it.
    void mainAt(int iteration) { mainIteration_.store(iteration, std::memory_order_relaxed); }
    int mainIteration() const { return mainIteration_.load(std::memory_order_relaxed); }
    BusyMoves& busyMoves() { return busy_; }

private:
    void launch();

    std::vector<std::unique_ptr<Search>> searches_;
    ThreadPool pool_;
    int active_ = 0;
    bool running_ = false;
    // The main search's steering flags, which the helpers share.
    SearchControl* control_ = nullptr;
    std::mutex resultLock_;
    HelperIteration result_;
    std::atomic<int> deepest_{0};
    std::atomic<int> mainIteration_{0};
    BusyMoves busy_;
};
