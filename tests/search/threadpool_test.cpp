#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <set>

#include "search/threadpool.h"

namespace {
// Threads of this process, from /proc.
int threadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') n++;
        closedir(d);
    }
    return n;
}
}  // namespace

TEST(ThreadPool, EveryHelperRunsEachJobOnceAndLeavesWhenTheCountFalls) {
    const int before = threadCount();
    {
        ThreadPool pool;
        for (int helpers : {3, 7, 1, 0, 2}) {
            ASSERT_EQ(pool.resize(helpers), helpers);
            EXPECT_EQ(threadCount(), before + helpers);
            for (int round = 0; round < 3; round++) {
                std::atomic<int> runs{0}, indexSum{0};
                pool.start([&](int index) {
                    runs++;
                    indexSum += index;
                });
                pool.wait();
                EXPECT_EQ(runs, helpers);
                EXPECT_EQ(indexSum, helpers * (helpers + 1) / 2);
            }
        }
    }
    EXPECT_EQ(threadCount(), before);
}

TEST(ThreadPool, WaitLastsUntilTheJobsSeeTheStopAndEndsThePool) {
    const int before = threadCount();
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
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
        std::thread stopper([&] { stop = true; });
        stopper.join();
    }
    EXPECT_EQ(threadCount(), before);
}
