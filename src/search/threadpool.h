// The helper threads of a parallel search. Each helper sleeps until a job starts, runs it with
// its own index (1 up to the number of helpers), and sleeps again; the calling thread does
// the main part of the work meanwhile.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
public:
    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Ends and joins every helper.
    ~ThreadPool() { resize(0); }

    // Makes the number of helpers; waits for a running job first. Returns the number there is:
    // fewer if the system would not start more threads.
    int resize(int helpers);
    int helpers() const { return int(threads_.size()); }
    // Runs job(i) on every helper i; returns at once.
    void start(std::function<void(int)> job);
    // Returns when every helper has finished the job.
    void wait();

private:
    // The helper's loop; done is the last job number it is not to run.
    void run(int index, unsigned done);

    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void(int)> job_;
    unsigned jobNumber_ = 0;  // counts started jobs; a helper runs each number once
    int busy_ = 0;            // helpers still running the current job
    int leaving_ = 0;         // helpers from this index on end
};
