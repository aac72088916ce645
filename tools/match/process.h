// A child process with line-based pipes to its standard input and output.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ~ChildProcess() { stop(); }
    // Starts argv[0] (looked up on PATH) with the working directory dir.
    bool start(const std::vector<std::string>& argv, const std::string& dir);
    bool sendLine(const std::string& line);
    // Reads one line (without its newline) within timeoutMs; false on time-out or end of output.
    bool readLine(std::string& line, long timeoutMs);
    bool endOfOutput() const { return eof; }
    bool timedOut() const { return lastTimedOut; }
    // Waits up to graceMs for the child to end, then kills it; returns its exit status or -1.
    int stop(long graceMs = 500);

private:
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::string buffer;
    bool eof = false, lastTimedOut = false;
};

long long nowMs();
