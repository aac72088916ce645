/*
 * Runs extra searches on pool threads beside a main search and keeps their deepest result.
 * Starting copies the main search's root into each helper's own Search; helpers then report
 * completed iterations under a lock. They share the main search's flags, so stopping them borrows
 * its stop flag.
 */
#include "search/helpers.h"

#include "search/control.h"
#include "search/host.h"
#include "search/search.h"

SearchHelpers::SearchHelpers() = default;

SearchHelpers::~SearchHelpers() {
    stop();
    pool_.resize(0);
}

int SearchHelpers::start(const Search& main, int count) {
    stop();
    control_ = &main.control;
    while (int(searches_.size()) < count) searches_.push_back(std::make_unique<Search>(quietSearchHost(), main.control, main.tables, true));
    active_ = pool_.resize(count);
    for (int i = 0; i < active_; i++) {
        Search& s = *searches_[i];
        s.board.copyFrom(main.board);
        s.history = main.history;
        s.limits = main.limits;
        s.nodes = s.quiesceNodes = 0;
        s.tableHits = s.tableFills = 0;
    }
    // Cleared before launch, so no result from an earlier root can be offered for this one.
    result_ = HelperIteration();
    deepest_ = 0;
    mainIteration_ = 0;
    if (active_ > 0) launch();
    return active_;
}

void SearchHelpers::launch() {
    running_ = true;
    pool_.start([this](int index) {
        // Indices count from 1: with active_ at 3, index 3 runs searches_[2] and index 4 does
        // nothing.
        if (index <= active_) searches_[index - 1]->helperDeepening(index, active_, *this);
    });
}

void SearchHelpers::stop() {
    if (!running_) return;
    // A stop already raised for the main search must survive, and restoring before the wait ends
    // could let a helper miss the stop.
    const int was = control_->stopSearch;
    control_->stopSearch = 1;
    pool_.wait();
    control_->stopSearch = was;
    running_ = false;
}

void SearchHelpers::report(int iteration, int score, const Move* line, int length) {
    std::lock_guard<std::mutex> guard(resultLock_);
    // Ties are dropped: of two helpers finishing iteration 9, the first to take the lock is kept.
    if (iteration <= result_.iteration) return;
    result_.iteration = iteration;
    result_.score = score;
    result_.length = length;
    for (int i = 0; i < length; i++) result_.line[i] = line[i];
    deepest_.store(iteration, std::memory_order_release);
}

bool SearchHelpers::deepestResult(HelperIteration& out) {
    std::lock_guard<std::mutex> guard(resultLock_);
    out = result_;
    return out.iteration > 0 && out.length > 0;
}

int64_t SearchHelpers::sum(Counter Search::*count) const {
    int64_t total = 0;
    for (int i = 0; i < active_; i++) total += (*searches_[i]).*count;
    return total;
}
