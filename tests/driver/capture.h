// Catches what the driver writes to standard output and to its log during a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "driver/output.h"

class OutputCapture {
public:
    OutputCapture() : out(std::tmpfile()), log(std::tmpfile()) {
        std::fflush(stdout);
        savedStdout = dup(STDOUT_FILENO);
        dup2(fileno(out), STDOUT_FILENO);
        savedLog = outputState.log;
        outputState.log = log;
    }
    ~OutputCapture() {
        std::fflush(stdout);
        dup2(savedStdout, STDOUT_FILENO);
        // Failure messages written meanwhile went into the capture too; show them.
        if (::testing::Test::HasFailure()) {
            long all = 0;
            std::printf("--- standard output while captured ---\n%s\n", take(out, all).c_str());
        }
        close(savedStdout);
        outputState.log = savedLog;
        std::fclose(out);
        std::fclose(log);
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Everything written since the capture began (or since the last take).
    std::string text() { return take(out, outTaken); }
    std::string logText() { return take(log, logTaken); }

private:
    static std::string take(FILE* f, long& taken) {
        std::fflush(f);
        std::string s;
        char buffer[4096];
        ssize_t n;
        while ((n = pread(fileno(f), buffer, sizeof buffer, taken)) > 0) {
            s.append(buffer, size_t(n));
            taken += n;
        }
        return s;
    }
    FILE* out;
    FILE* log;
    FILE* savedLog;
    int savedStdout;
    long outTaken = 0;
    long logTaken = 0;
};
