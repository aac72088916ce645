/*
 * Takes a ThreadPool through resizing, jobs and destruction, judging it by counters the jobs share
 * and by the thread count before and after. The counters are read only once wait() has returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "search/threadpool.h"
#include "support.h"

TEST(ThreadPool, EveryHelperRunsEachJobOnceAndLeavesWhenTheCountFalls) {
    const int before = threadCount();
    {
        ThreadPool pool;
        // Grows, shrinks, empties and then refills the pool.
        for (int helpers : {3, 7, 1, 0, 2}) {
            ASSERT_EQ(pool.resize(helpers), helpers);
            EXPECT_EQ(threadCountSettledAt(before + helpers), before + helpers);
            for (int round = 0; round < 3; round++) {
                std::atomic<int> runs{0}, indexSum{0};
                pool.start([&](int index) {
                    runs++;
                    indexSum += index;
                });
                pool.wait();
                EXPECT_EQ(runs, helpers);
                // Indices start at 1: three helpers give 1 + 2 + 3 = 3 * 4 / 2 = 6, and none gives
                // 0.
                EXPECT_EQ(indexSum, helpers * (helpers + 1) / 2);
            }
        }
    }
    EXPECT_EQ(threadCountSettledAt(before), before);
}

TEST(ThreadPool, WaitLastsUntilTheJobsSeeTheStopAndEndsThePool) {
    const int before = threadCount();
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::thread stopper;
    {
        ThreadPool pool;
        pool.resize(4);
        pool.start([&](int) {
            running++;
            while (!stop.load()) std::this_thread::yield();
            running--;
        });
        while (running.load() < 4) std::this_thread::yield();
        stop = true;
        pool.wait();
        EXPECT_EQ(running, 0);
        // A job still running when the pool goes is waited for, then the helpers end.
        stop = false;
        pool.start([&](int) {
            while (!stop.load()) std::this_thread::yield();
        });
        // The pool's destructor blocks this thread while the jobs spin, so another thread must
        // raise the flag.
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stop = true;
        });
    }
    // Joined before the count below, which it would otherwise raise by one.
    stopper.join();
    EXPECT_TRUE(stop);
    EXPECT_EQ(threadCountSettledAt(before), before);
}
