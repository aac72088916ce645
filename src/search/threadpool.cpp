/*
 * Keeps a set of sleeping threads and hands each job to all of them at once. start publishes the
 * job, its number and the count of busy helpers under one lock, and each helper in run counts
 * itself off when done. One condition variable carries both signals, so each wait tests its own
 * condition. start overwrites the busy count, so a running job must be waited for first.
 */
#include "search/threadpool.h"

#include <system_error>

int ThreadPool::resize(int helpers) {
    wait();
    if (helpers < 0) helpers = 0;
    if (helpers < int(threads_.size())) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Indexes start at 1, so shrinking five helpers to two sets 3 and ends helpers 3, 4
            // and 5.
            leaving_ = helpers + 1;
        }
        changed_.notify_all();
        while (int(threads_.size()) > helpers) {
            threads_.back().join();
            threads_.pop_back();
        }
    }
    std::lock_guard<std::mutex> guard(lock_);
    // Cleared only after the joins: a new helper with an index in the leaving range would
    // otherwise end at once.
    leaving_ = 0;
    while (int(threads_.size()) < helpers) {
        // A thread that cannot be had leaves the pool smaller; the search runs on those there are.
        std::thread helper;
        bool started = true;
        try {
            helper = std::thread(&ThreadPool::run, this, int(threads_.size()) + 1, jobNumber_);
        } catch (const std::system_error&) {
            started = false;
        }
        if (!started) break;
        threads_.push_back(std::move(helper));
    }
    return int(threads_.size());
}

void ThreadPool::start(std::function<void(int)> job) {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        job_ = std::move(job);
        busy_ = int(threads_.size());
        jobNumber_ += 1;
    }
    changed_.notify_all();
}

void ThreadPool::wait() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return busy_ == 0; });
}

void ThreadPool::run(int index, unsigned done) {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [&] { return (leaving_ != 0 && index >= leaving_) || jobNumber_ != done; });
        if (leaving_ != 0 && index >= leaving_) return;
        done = jobNumber_;
        std::function<void(int)> job = job_;
        guard.unlock();
        job(index);
        guard.lock();
        if (--busy_ == 0) changed_.notify_all();
    }
}
