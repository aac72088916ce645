// The threads that search beside a main search, each with a Search of its own on the same
// root: they fill the shared table for the main search, and write, poll and decide nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/counter.h"
#include "search/threadpool.h"

class Search;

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
    // Starts the stopped helpers again on the position they had.
    void resume();
    bool running() const { return running_; }

    // The sum over the helpers of one of their counts (nodes, table hits...) since the start.
    int64_t sum(Counter Search::*count) const;

private:
    void launch();

    std::vector<std::unique_ptr<Search>> searches_;
    ThreadPool pool_;
    int active_ = 0;
    bool running_ = false;
};
