// A count that one thread adds to while other threads read it. Adding is a plain load and
// store, as cheap as an ordinary integer; a reader sees a recent value, never a torn one.
#pragma once

#include <atomic>
#include <cstdint>

class Counter {
public:
    Counter(int64_t value = 0) : value_(value) {}
    Counter(const Counter& other) : value_(other.get()) {}
    Counter& operator=(const Counter& other) { return *this = other.get(); }
    Counter& operator=(int64_t value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    // Only the owning thread adds.
    Counter& operator+=(int64_t step) { return *this = get() + step; }
    Counter& operator++() { return *this += 1; }
    int64_t operator++(int) {
        int64_t before = get();
        *this = before + 1;
        return before;
    }
    int64_t get() const { return value_.load(std::memory_order_relaxed); }
    operator int64_t() const { return get(); }

private:
    std::atomic<int64_t> value_;
};
