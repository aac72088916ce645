// How much memory the process may still take: a table larger than what is left would be had
// by overcommitting, and the kernel would kill the process when the table is first touched.
#pragma once

#include <cstdint>
#include <string>

// Limits and use of the process, in bytes; UINT64_MAX where there is no limit.
struct MemoryLimits {
    uint64_t controlGroup = UINT64_MAX;
    uint64_t addressSpace = UINT64_MAX;
    uint64_t physical = UINT64_MAX;
    uint64_t resident = 0;  // in memory now
    uint64_t mapped = 0;    // address space taken now
};

// Room kept beyond every table for the rest of the engine's work (stacks, buffers, threads).
constexpr uint64_t MEMORY_RESERVE = uint64_t(16) << 20;

// The limits of this process: its control group, RLIMIT_AS and the machine's memory.
MemoryLimits readMemoryLimits();
// The least memory limit of the control groups on the process's path, from the text of
// /proc/self/cgroup and the file system under root ("/sys/fs/cgroup"): memory.max of version 2
// (mounted at root or root/unified) and memory.limit_in_bytes of version 1 (root/memory), from
// the process's own group up to the top. UINT64_MAX if none is set.
uint64_t controlGroupLimit(const std::string& procSelfCgroup, const std::string& root);
// Whether extra more bytes fit beside what the process uses, of which released bytes are given
// back once the new memory is in place; the reserve is kept in every limit.
bool memoryAllows(const MemoryLimits& limits, uint64_t extra, uint64_t released);
