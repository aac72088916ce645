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
    while (int(searches_.size()) < count) searches_.push_back(std::make_unique<Search>(quietSearchHost(), true));
    active_ = pool_.resize(count);
    for (int i = 0; i < active_; i++) {
        Search& s = *searches_[i];
        s.board.copyFrom(main.board);
        s.history = main.history;
        s.limits = main.limits;
        s.nodes = s.quiesceNodes = 0;
        s.tableHits = s.tableFills = 0;
    }
    if (active_ > 0) launch();
    return active_;
}

void SearchHelpers::launch() {
    running_ = true;
    pool_.start([this](int index) {
        if (index <= active_) searches_[index - 1]->helperDeepening(index, active_);
    });
}

void SearchHelpers::stop() {
    if (!running_) return;
    const int was = stopSearch;
    stopSearch = 1;
    pool_.wait();
    stopSearch = was;
    running_ = false;
}

void SearchHelpers::resume() {
    if (!running_ && active_ > 0) launch();
}

int64_t SearchHelpers::sum(Counter Search::*count) const {
    int64_t total = 0;
    for (int i = 0; i < active_; i++) total += (*searches_[i]).*count;
    return total;
}
