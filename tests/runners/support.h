// Helpers for the runners' tests: a scratch folder and a command's output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct Scratch {
    std::string path;
    Scratch() {
        char name[] = "/tmp/qbrunner-test-XXXXXX";
        path = mkdtemp(name) ? name : "/tmp";
    }
    ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string read(const std::string& file) const {
        std::ifstream in(path + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

struct CommandResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string output;  // standard output and error
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe)) r.output += chunk;
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
