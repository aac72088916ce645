/*
 * Runs a program with one pipe to its input and one from its output, and exchanges whole lines
 * with it. Bytes read from the child collect in a buffer from which readLine() cuts lines, so one
 * read may serve several calls. stop() closes the pipes and collects the child's exit status, and
 * the destructor calls it too.
 */
#include "process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

long long nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so deadlines built on it
    // hold.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& dir) {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        // The duplicates on standard input and output remain. If the child kept in[1], its own
        // input could never reach end of file.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
    // With SIGPIPE ignored, writing to a child that has ended makes write() fail instead of
    // killing this process.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::sendLine(const std::string& line) {
    if (toChild < 0) return false;
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so the loop goes on from what was already
        // accepted.
        ssize_t n = write(toChild, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool ChildProcess::readLine(std::string& line, long timeoutMs) {
    lastTimedOut = false;
    long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // Buffered lines are handed out before end of output or the deadline is looked at.
        size_t newline = buffer.find('\n');
        if (newline != std::string::npos) {
            line = buffer.substr(0, newline);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffer.erase(0, newline + 1);
            return true;
        }
        if (eof || fromChild < 0) return false;
        long long left = deadline - nowMs();
        if (left <= 0) {
            lastTimedOut = true;
            return false;
        }
        pollfd p{fromChild, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out returns to the deadline check above, which sets lastTimedOut.
        if (ready <= 0) continue;
        char chunk[4096];
        ssize_t n = read(fromChild, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof = true;
            continue;
        }
        buffer.append(chunk, size_t(n));
    }
}

int ChildProcess::stop(long graceMs) {
    // Closing the pipe gives the child end of input, which lets many programs end by themselves
    // within the grace time.
    if (toChild >= 0) close(toChild);
    toChild = -1;
    int status = -1;
    if (pid > 0) {
        long long deadline = nowMs() + graceMs;
        int st = 0;
        while (waitpid(pid, &st, WNOHANG) == 0) {
            if (nowMs() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A child ended by a signal, SIGKILL included, has no exit code and yields -1.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid = -1;
    }
    if (fromChild >= 0) close(fromChild);
    fromChild = -1;
    return status;
}
