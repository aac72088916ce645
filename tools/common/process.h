// A child process with line-based pipes to its standard input and output.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ~ChildProcess() { stop(); }
    // Starts argv[0] with the working directory dir. A relative path or a bare name is resolved
    // first (against this process's folder and PATH), so that dir does not change its meaning;
    // a missing or non-executable program is refused with the reason in error().
    bool start(const std::vector<std::string>& argv, const std::string& dir);
    // False when the child does not take the line within a few seconds (it stopped reading)
    // or its input is closed.
    bool sendLine(const std::string& line);
    // Reads one line (without its newline) within timeoutMs; false on time-out or end of output.
    // A line longer than 1 MiB comes in pieces of that size, here and in takeLine.
    bool readLine(std::string& line, long timeoutMs);
    // For a caller that polls several children: the descriptor to poll, one read of what is
    // there (false at end of output), and the next complete line already read.
    int outputFd() const { return fromChild; }
    bool readAvailable();
    bool takeLine(std::string& line);
    bool endOfOutput() const { return eof; }
    bool timedOut() const { return lastTimedOut; }
    // The last sendLine failed because the child stopped reading (not because it ended).
    bool inputStuck() const { return stuck; }
    bool running() const { return pid > 0; }
    const std::string& error() const { return failure; }
    // Waits up to graceMs for the child to end, then kills it; returns its exit status or -1.
    int stop(long graceMs = 500);
    // Children started from now on run in process groups of their own, so that a Ctrl-C at the
    // terminal reaches only this program, which then ends them itself.
    static void useOwnProcessGroups() { ownGroups = true; }

private:
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::string buffer, failure;
    bool eof = false, lastTimedOut = false, stuck = false;
    static bool ownGroups;
};

// The program a command names, as an absolute path; empty with the reason in why when it is
// missing or cannot be run.
std::string resolveProgram(const std::string& program, std::string& why);

long long nowMs();

// The folder the engines run in: dir as given (created if need be), or when empty a fresh one
// /tmp/PROGRAM-XXXXXX. False when it cannot be made.
bool prepareRunFolder(std::string& dir, const std::string& program);
