/*
 * Works out how much memory the process may use and whether a new allocation fits. Control group
 * limits, the address space limit, physical memory and current use are gathered from the system
 * into one record, and the decision is then pure arithmetic on that record. In the control group
 * code UINT64_MAX stands for no limit, so a source that cannot be read never lowers a minimum.
 */
#include "search/memorylimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The start of a small file (at most 64 KiB), or "" if it cannot be read.
std::string readSmallFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return "";
    std::string text;
    char buffer[4096];
    size_t got;
    while (text.size() < 65536 && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
    return text;
}

// A limit file's number; UINT64_MAX for "max", a missing file or anything else.
uint64_t readLimit(const std::string& path) {
    std::string text = readSmallFile(path);
    // The first character must be a digit because strtoull would also accept leading blanks and a
    // minus sign, and would turn "max" into 0, the tightest limit of all.
    if (text.empty() || text[0] < '0' || text[0] > '9') return UINT64_MAX;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The least limit in file name over the group path and each group above it, under base.
uint64_t leastOnPath(const std::string& base, std::string path, const char* name) {
    uint64_t least = UINT64_MAX;
    // For "/a/b" this reads the file in /a/b, in /a and in base itself, then stops. The empty path
    // is tested only after its read, so base is included even when the path is just "/".
    for (;;) {
        while (!path.empty() && path.back() == '/') path.pop_back();
        uint64_t limit = readLimit(base + path + "/" + name);
        if (limit < least) least = limit;
        if (path.empty()) return least;
        path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    }
}

// Whole names are compared, so "cpu,memory" matches but a longer name that merely contains the
// word does not.
bool listsMemory(const std::string& controllers) {
    std::stringstream list(controllers);
    std::string name;
    while (std::getline(list, name, ','))
        if (name == "memory") return true;
    return false;
}

uint64_t minimum(uint64_t a, uint64_t b) { return a < b ? a : b; }

}  // namespace

uint64_t controlGroupLimit(const std::string& procSelfCgroup, const std::string& root) {
    uint64_t least = UINT64_MAX;
    std::stringstream lines(procSelfCgroup);
    std::string line;
    while (std::getline(lines, line)) {
        size_t first = line.find(':');
        size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        // Only the first two colons separate fields, so a path may itself contain colons; a line
        // with fewer is skipped.
        if (second == std::string::npos) continue;
        std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        // A line such as "0::/a" belongs to the unified hierarchy, which is mounted either at root
        // or, beside the older controllers, under root/unified. Both are tried, since the wrong
        // place has no such file and counts as unlimited.
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            least = minimum(least, leastOnPath(root, path, "memory.max"));
            least = minimum(least, leastOnPath(root + "/unified", path, "memory.max"));
        } else if (listsMemory(controllers)) {
            least = minimum(least, leastOnPath(root + "/memory", path, "memory.limit_in_bytes"));
        }
    }
    return least;
}

MemoryLimits readMemoryLimits() {
    MemoryLimits limits;
    limits.controlGroup = controlGroupLimit(readSmallFile("/proc/self/cgroup"), "/sys/fs/cgroup");
    struct rlimit as;
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) limits.addressSpace = uint64_t(as.rlim_cur);
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) limits.physical = uint64_t(pages) * uint64_t(pageSize);
    unsigned long long size = 0, resident = 0;
    std::string statm = readSmallFile("/proc/self/statm");
    // The first two numbers are the total and resident sizes in pages, hence the scaling to bytes.
    if (pageSize > 0 && std::sscanf(statm.c_str(), "%llu %llu", &size, &resident) == 2) {
        limits.mapped = size * uint64_t(pageSize);
        limits.resident = resident * uint64_t(pageSize);
    }
    return limits;
}

bool memoryAllows(const MemoryLimits& limits, uint64_t extra, uint64_t released) {
    // Turning down huge requests first keeps the sums below from wrapping round to a small number
    // that would pass.
    if (extra > UINT64_MAX / 4) return false;
    // The old memory is still mapped while the new is made, but is given back before the new
    // is first touched.
    uint64_t kept = limits.resident > released ? limits.resident - released : 0;
    // With 300 resident, 200 released and 500 extra, this comes to 600 plus the reserve, while the
    // address space sum takes no credit for the 200.
    uint64_t inMemory = kept + extra + MEMORY_RESERVE;
    uint64_t inAddressSpace = limits.mapped + extra + MEMORY_RESERVE;
    return inMemory <= limits.controlGroup && inMemory <= limits.physical && inAddressSpace <= limits.addressSpace;
}
