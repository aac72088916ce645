/*
 * Runs a child program and exchanges lines with it through two pipes, with a time limit on writing
 * and on reading. start resolves the program, forks and keeps one end of each pipe; readLine
 * polls, readAvailable adds raw bytes to the buffer, and takeLine cuts lines from it. stop closes
 * the pipes and collects the child, after which the object counts as not running.
 */
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The steady clock does not jump when the system time is set, so deadlines built on it hold. Its
// values are good for differences, not for dates.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Why a path cannot be run, or empty when it can.
std::string unusable(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such file";
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (access(path.c_str(), X_OK) != 0) return "not executable";
    return "";
}

}  // namespace

std::string resolveProgram(const std::string& program, std::string& why) {
    if (program.empty()) {
        why = "empty command";
        return "";
    }
    // A name with a slash is a path and is not looked up on PATH, as in a shell.
    if (program.find('/') != std::string::npos) {
        why = unusable(program);
        if (!why.empty()) return "";
        char full[PATH_MAX];
        return realpath(program.c_str(), full) ? std::string(full) : program;
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry stands for the current folder. The candidate contains a slash, so
        // the call below takes the path branch above and goes no deeper.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (unusable(candidate).empty()) return resolveProgram(candidate, why);
    }
    why = "not found on PATH";
    return "";
}

bool ChildProcess::ownGroups = false;

bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& dir) {
    std::string why;
    std::string program = argv.empty() ? "" : resolveProgram(argv[0], why);
    if (program.empty()) {
        failure = (argv.empty() ? std::string("(none)") : argv[0]) + ": " + why;
        return false;
    }
    // Close-on-exec, so that no other child holds these pipes open and hides an end of output.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < argv.size(); i++) args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    pid = fork();
    if (pid < 0) {
        failure = "fork failed";
        return false;
    }
    if (pid == 0) {
        if (ownGroups) setpgid(0, 0);
        // The copies made by dup2 do not carry the close-on-exec flag, so they outlive execv while
        // the original descriptors close.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        // The folder changes in the child alone, after the fork. _exit ends it without running the
        // parent's exit handlers or flushing its copied buffers.
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent must drop the child's ends: while it held out[1] open itself, read would not
    // report the end of output.
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
    // A full pipe now gives EAGAIN instead of blocking, which lets sendLine keep its deadline.
    fcntl(toChild, F_SETFL, fcntl(toChild, F_GETFL) | O_NONBLOCK);
    // Without this, writing to a child that has ended would kill this process; now write fails and
    // sendLine returns false.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::sendLine(const std::string& line) {
    if (toChild < 0) return false;
    std::string text = line + "\n";
    size_t done = 0;
    long long deadline = nowMs() + 5000;
    while (done < text.size()) {
        // A write may take just part of the text, so done counts what has gone and the loop goes
        // on from there.
        ssize_t n = write(toChild, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            long long left = deadline - nowMs();
            if (left <= 0) {
                stuck = true;
                return false;
            }
            pollfd p{toChild, POLLOUT, 0};
            poll(&p, 1, int(left));
            continue;
        }
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool ChildProcess::takeLine(std::string& line) {
    // A longer line is taken in pieces, so that output without a newline cannot fill the memory.
    const size_t longest = 1 << 20;
    size_t newline = buffer.find('\n');
    if (newline == std::string::npos && buffer.size() < longest) return false;
    // npos is the largest size_t, so the minimum also covers a buffer with no newline. The newline
    // is removed along with its line, but a piece cut at the limit has none to remove.
    size_t length = std::min(newline, longest);
    line = buffer.substr(0, length);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    buffer.erase(0, length == newline ? length + 1 : length);
    return true;
}

bool ChildProcess::readAvailable() {
    if (eof || fromChild < 0) return false;
    char chunk[4096];
    ssize_t n;
    do n = read(fromChild, chunk, sizeof chunk);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        eof = true;
        return false;
    }
    buffer.append(chunk, size_t(n));
    return true;
}

bool ChildProcess::readLine(std::string& line, long timeoutMs) {
    lastTimedOut = false;
    long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // Lines already in the buffer come first, even after the end of output, so a child's last
        // complete lines are still delivered.
        if (takeLine(line)) return true;
        if (eof || fromChild < 0) return false;
        long long left = deadline - nowMs();
        if (left <= 0) {
            lastTimedOut = true;
            return false;
        }
        pollfd p{fromChild, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        // A time-out or an interrupted poll goes back to the deadline check, which decides whether
        // the call is over.
        if (ready <= 0) continue;
        readAvailable();
    }
}

// Closing the input first lets a child that reads to the end of input finish by itself. The fields
// are reset to -1, so a second call, such as the destructor's, does nothing more.
int ChildProcess::stop(long graceMs) {
    if (toChild >= 0) close(toChild);
    toChild = -1;
    int status = -1;
    if (pid > 0) {
        long long deadline = nowMs() + graceMs;
        int st = 0;
        // With WNOHANG, 0 means the child is still running; any other result ends the wait.
        while (waitpid(pid, &st, WNOHANG) == 0) {
            if (nowMs() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A child ended by a signal, including the SIGKILL above, has no exit status and gives -1.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid = -1;
    }
    if (fromChild >= 0) close(fromChild);
    fromChild = -1;
    return status;
}

bool prepareRunFolder(std::string& dir, const std::string& program) {
    if (!dir.empty()) {
        // The result of mkdir is not looked at, since it also fails for a folder that exists; the
        // stat below decides.
        mkdir(dir.c_str(), 0755);
        struct stat st;
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string pattern = "/tmp/" + program + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing
    // zero.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) return false;
    dir = folder.data();
    return true;
}
